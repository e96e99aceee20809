// A parent simulation of this model: the cards of its card file that locate and place
// it, and its grid reduced to the cell model the nesting stencils need (centres in the
// grid's own axes, sizes, face neighbours with their sides, activity).
#include <cmath>
#include <string>
#include <utility>

#include "PRYL/prl_binding.h"
#include "boundaries/bnd_cards_lib.h"
#include "boundaries/nest_lib.h"
#include "geospatial/geo_text.h"
#include "geospatial/geospatial.h"
#include "input/card_parsers.h"
#include "input/card_stream.h"
#include "model/model.h"
#include "utilities/diag_lib.h"
#include "utilities/fileparts.h"
#include "utilities/fortran_format.h"
#include "utilities/time_lib.h"

namespace {

// One local part, datum or system, is enough here, while is_all_local wants both. The parent check
// uses the two in turn, so a parent with just one local part is refused for every child: a local
// child asks for both parts local, any other child for neither.
bool is_local(const PROJECTION& p) {
  return p.HORIZ_DATUM == PROJ_LOCAL_DATUM || p.HORIZ_COORD_SYSTEM == PROJ_LOCAL_SYSTEM;
}
bool is_all_local(const PROJECTION& p) {
  return p.HORIZ_DATUM == PROJ_LOCAL_DATUM && p.HORIZ_COORD_SYSTEM == PROJ_LOCAL_SYSTEM;
}

// A file named on a parent card: without a directory it lies in the card file's
// directory; a relative one that is not there as given is taken there too.
std::string parent_file(const std::string& ctldir, const std::string& value) {
  // The directory is joined on as it stands, so ctldir has to be empty or end in its separator;
  // the same holds for the stem built from dir and base.
  if (FILEPATH(value).empty()) return ctldir + value;
  return resolve_card_file(ctldir, value);
}

// The solution file of a parent: the one named, else "<dir><base><suffix>", else
// "<dir><base>_sol.h5", which must exist.
void derive_solution(std::string& file, const std::string& stem, const char* suffix, const char* missing) {
  // A name given by a card or by the caller is kept without a look at the disk; only derived names
  // are tested for existence.
  if (!trim(file).empty()) return;
  file = stem + suffix;
  if (file_exists(native_path(file))) return;
  // With the stem "par/run" and the suffix "_wse.h5", "par/run_wse.h5" is tried first and then
  // "par/run_sol.h5"; the stop names the second one.
  file = stem + "_sol.h5";
  if (!file_exists(native_path(file))) DIAG_PRINT_ERROR(missing, file);
}

}  // namespace

// The grid file, cell-types path, projection and solution names are not reset, so what the caller
// passes in stands wherever the file has no card for it. Origin, angle and TELPAR are reset and
// come from the cards alone. When the result is false, STARTDAY still holds the caller's value.
bool READ_PARENT_TAVCARDS(Model& m, const std::string& CTLFILEPAR, double& STARTDAY, std::string& GRDFILEPAR,
                          PROJECTION& PROJPAR, std::string& TYPESPATHPAR, float& XORIGINPAR, float& YORIGINPAR,
                          float& ANGLEPAR, bool& TELPAR, std::string& WSEFILEPAR, std::string& WSEPATHPAR,
                          std::string* VELFILEPAR, std::string* VELPATHPAR) {
  const std::string ctl = rtrim(CTLFILEPAR);
  diag_write_screen({"Reading parent TAV grid control file:", ctl});
  std::string dir, base, ext;
  FILEPARTS(ctl, dir, base, ext);
  std::string label = "Simulation";
  XORIGINPAR = YORIGINPAR = ANGLEPAR = 0.0f;
  TELPAR = false;
  if (!file_exists(native_path(ctl))) DIAG_PRINT_ERROR("Could not find parent control file: ", ctl);

  CardStream cards;
  if (!cards.open(native_path(ctl))) DIAG_PRINT_ERROR("Could not find parent control file: ", ctl);
  bool started = false;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  bool jdate = false;
  std::string line, w;
  // The whole file: the parent's cards have no end card for this reader.
  while (cards.read_line(line)) {
    if (!card_keyword(line, w)) continue;
    cards.CARDNAME = w;
    if (w == "SIMULATION_LABEL") {
      label = bnd_text(cards, 1);
    } else if (w == "GRID_CELL_TYPES") {
      TYPESPATHPAR = bnd_text(cards, 1);
    } else if (w == "GRID_FILE") {
      GRDFILEPAR = parent_file(dir, bnd_text(cards, 1));
    } else if (w == "TELESCOPING" || w == "TELESCOPING_FILE") {
      GRDFILEPAR = parent_file(dir, bnd_text(cards, 1));
      TELPAR = true;
    } else if (w == "GRID_ANGLE" || w == "GRID_ORIENTATION") {
      float a = 0.0f;
      int st = 0;
      CARD_SCALAR(cards, "deg", "deg", a, st);
      // A card angle of 30 becomes 330 and one of 0 becomes 360, the same direction as the 0 that
      // stands when there is no card.
      ANGLEPAR = 360.0f - a;
    } else if (w == "GRID_ORIGIN_X") {
      int st = 0;
      CARD_SCALAR(cards, "m", "m", XORIGINPAR, st);
    } else if (w == "GRID_ORIGIN_Y") {
      int st = 0;
      CARD_SCALAR(cards, "m", "m", YORIGINPAR, st);
    } else if (w == "STARTING_DATE_TIME" || w == "START_DATE_TIME") {
      CARD_DATETIME(cards, year, month, day, hour, minute, second);
      STARTDAY = CALENDAR2JULIAN(year, month, day, hour, minute, second);
      started = true;
    } else if (w == "STARTING_JDATE") {
      if (!YYDDD2CALENDAR(bnd_text(cards, 1), year, month, day))
        bnd_bad_card(cards, "Expected YYDDD: two digits of the year and three of the day of the year");
      jdate = true;
    } else if (w == "STARTING_JDATE_HOUR") {
      // The hour completes the date of "STARTING_JDATE"; without it there is no date.
      if (!jdate) bnd_bad_card(cards, "STARTING_JDATE_HOUR needs a STARTING_JDATE card before it");
      hour = bnd_int(cards, 1);
      minute = second = 0;
      STARTDAY = CALENDAR2JULIAN(year, month, day, hour, minute, second);
      started = true;
    } else if (w == "HORIZONTAL_PROJECTION_BEGIN" || w == "HORIZ_PROJ_BEGIN") {
      // The block changes the caller's record in place; without any block, the record as passed in
      // is what the local projection check below sees.
      PROJ_HORIZ_BLOCK(cards, PROJPAR, "parent grid");
    } else if (w == "VERTICAL_PROJECTION_BEGIN" || w == "VERT_PROJ_BEGIN") {
      PROJ_VERT_BLOCK(cards, PROJPAR, "parent grid");
    } else if (w == "GLOBAL_WATER_LEVEL_OUTPUT" || w == "WSE_OUT_FILE") {
      WSEFILEPAR = parent_file(dir, bnd_text(cards, 1));
    } else if ((w == "GLOBAL_VELOCITY_OUTPUT" || w == "VEL_OUT_FILE") && VELFILEPAR) {
      *VELFILEPAR = parent_file(dir, bnd_text(cards, 1));
    }
  }

  // Local projections only with local projections.
  const PROJECTION& grid = m.geo.GRIDPROJ;
  // This can only be judged after the last line, since a projection block may stand anywhere in
  // the card file.
  if (is_local(grid) && !is_all_local(PROJPAR))
    DIAG_PRINT_ERROR("If the child TAV-Flow simulation has a local projection",
                     "  then the Parent TAV-Flow Simulatation must also have a local projection",
                     "  either in the parent or child TAV-Flow card files.");
  if (!is_local(grid) && is_local(PROJPAR))
    DIAG_PRINT_ERROR("If the child TAV-Flow simulation does not have a local projection",
                     "  then the parent TAV-Flow simulation must also have a non-local projection.");

  // Solution files and dataset paths the card file does not name.
  const std::string stem = dir + base;
  // Trailing blanks would otherwise end up inside the dataset paths. Without a label card the
  // water levels are looked for under "Simulation/Water_Elevation".
  label = rtrim(label);
  derive_solution(WSEFILEPAR, stem, "_wse.h5", "Could not find parent wse solution file: ");
  if (trim(WSEPATHPAR).empty()) WSEPATHPAR = label + "/Water_Elevation";
  // A caller that wants water levels only passes null here, and a parent without a velocity
  // solution then does not stop the run.
  if (VELFILEPAR && VELPATHPAR) {
    derive_solution(*VELFILEPAR, stem, "_vel.h5", "Could not find parent velocity solution file: ");
    if (trim(*VELPATHPAR).empty()) *VELPATHPAR = label + "/Current_Velocity";
  }
  return started;
}

// The cell model has to come in fresh, because NACTIVEPAR is added to and not reset.
void READ_PARENT_GRID_TEL(const std::string& GRDFILEPAR, PARENT_CELLS& c) {
  const std::string file = rtrim(GRDFILEPAR);
  if (!file_exists(native_path(file)))
    DIAG_PRINT_ERROR("Could not find parent grid: ", file, "   Make sure path is assigned to parent grid.");
  TEL_RECORDS t;
  READ_TEL_RECORDS(native_path(file), t);
  const int n = t.N;
  c.NCELLSPAR = n;
  // The coordinate and size columns are moved out of the records; SLOTS and Z stay in t, as the
  // loop below still reads them.
  c.XPAR = std::move(t.X);
  c.YPAR = std::move(t.Y);
  c.DXPAR = std::move(t.DX);
  c.DYPAR = std::move(t.DY);
  c.NCFPAR.allocate(n, 0);
  c.ACTIVEPAR.allocate(n, 0);
  c.C2CPAR.allocate(6, n, 0);
  c.IDFPAR.allocate(6, n, 0);
  // Faces in slot order, two slots per side: north, east, south, west.
  for (int i = 1; i <= n; ++i) {
    int f = 0;
    // Empty slots are squeezed out, so faces 1 to NCFPAR are filled without holes. With slots 1, 3
    // and 4 in use, the faces 1, 2, 3 get the sides 1, 2, 2: one northern neighbour and two
    // eastern ones.
    for (int sl = 1; sl <= 8; ++sl) {
      const int nb = t.SLOTS(sl, i);
      if (nb == 0) continue;
      // Counting before the test stops at a seventh neighbour before anything is written beyond
      // the six rows of C2CPAR and IDFPAR.
      if (++f > 6)
        DIAG_PRINT_ERROR("Parent cell with more than six neighbours in telescoping file", file_line(file),
                         "  Record: " + fmt_i0(i));
      c.C2CPAR(f, i) = nb;
      c.IDFPAR(f, i) = (sl + 1) / 2;
    }
    c.NCFPAR(i) = f;
    // Inactive cells keep their place in the arrays, since the neighbour numbers in C2CPAR are
    // record numbers and would point to other cells if any were dropped.
    c.ACTIVEPAR(i) = std::fabs(t.Z(i) + 999.0f) <= 1.0e-4f ? 0 : 1;
    c.NACTIVEPAR += c.ACTIVEPAR(i);
  }
}

void READ_PARENT_GRID_PRYL(const std::string& GRDFILEPAR, const std::string& TYPESPATHPAR, PARENT_CELLS& c) {
  const std::string file = rtrim(GRDFILEPAR);
  const std::string types = rtrim(TYPESPATHPAR);
  const std::size_t last = types.find_last_of('/');
  if (types.empty() || last == std::string::npos)
    DIAG_PRINT_ERROR("No cell types for the parent grid file", file_line(file),
                     "  GRID_CELL_TYPES of the parent card file must name the dataset path of its cell types",
                     "  Path: " + types);
  // The closing "/" is kept: "A/B/Types" gives the group "A/B/", with the edge coordinates looked
  // for first in "A/PROPERTIES/".
  const std::string typesgroup = types.substr(0, last + 1);

  PrlId fid = -1;
  PrlStatus st = 0;
  PRL_OPEN_FILE(native_path(file), true, fid, st);
  if (st < 0) DIAG_PRINT_ERROR("Could not open parent grid file: ", file);
  // The edge coordinates: properties of the grid group (the first component of the cell
  // types path), else of the group of the cell types.
  std::string coordsgroup = typesgroup;
  {
    const std::string props = types.substr(0, types.find('/')) + "/PROPERTIES/";
    PrlId gid = -1;
    PRL_OPEN_GROUP(fid, props, gid, st);
    // A missing property group is no error; coordsgroup then stays at the group of the cell types.
    if (st >= 0) {
      bool has = false;
      // Only "CoordsI" is looked for, and it decides the group for both directions.
      PRL_DOES_PROP_W_NAME_EXIST(gid, "CoordsI", has, st);
      if (st >= 0 && has) coordsgroup = props;
      PRL_CLOSE_GROUP(gid, st);
    }
  }
  PRYL_GRID_LAYOUT l;
  READ_PRYL_GRID_LAYOUT(fid, file, typesgroup, coordsgroup, l);
  // The layout is held in memory from here on, so the cells are built with the file closed.
  PRL_CLOSE_FILE(fid, st);
  if (st < 0) DIAG_PRINT_ERROR("Could not close file: ", file);

  const int n = l.NCELLS, ni = l.NCOLS, nj = l.NROWS;
  c.NCELLSPAR = n;
  c.XPAR.allocate(n, 0.0f);
  c.YPAR.allocate(n, 0.0f);
  c.DXPAR.allocate(n, 0.0f);
  c.DYPAR.allocate(n, 0.0f);
  c.NCFPAR.allocate(n, 4);
  c.ACTIVEPAR.allocate(n, 0);
  c.C2CPAR.allocate(4, n, 0);
  c.IDFPAR.allocate(4, n, 0);
  // Turns a number outside 1..n into 0, the mark for no neighbour. This is enough for north and
  // south, where a step of ni beyond the first or last row leaves the range.
  const auto inside = [n](int k) { return k >= 1 && k <= n ? k : 0; };
  for (int r = 1; r <= nj; ++r)
    for (int col = 1; col <= ni; ++col) {
      // With ni = 3 and nj = 2, column 2 of row 2 is cell 5; its north is 8 and becomes 0, its
      // east is 6, its south 2 and its west 4.
      const int k = col + (r - 1) * ni;
      c.C2CPAR(1, k) = inside(k + ni);
      // East and west need the column test as well: with ni = 3, cell 3 ends row 1, yet 3 + 1 = 4
      // is a valid number, that of the first cell of row 2.
      c.C2CPAR(2, k) = col < ni ? inside(k + 1) : 0;
      c.C2CPAR(3, k) = inside(k - ni);
      c.C2CPAR(4, k) = col > 1 ? inside(k - 1) : 0;
      // Face and side numbers coincide here, unlike in a telescoping grid, where a side may have
      // two faces.
      for (int f = 1; f <= 4; ++f) c.IDFPAR(f, k) = f;
      // The coordinates are the far edges of the columns and rows, measured from 0, so the first
      // near edge is 0. With column edges at 10 and 25, column 2 is 15 wide and its centre lies at
      // 25 - 7.5 = 17.5.
      const float xw = col > 1 ? l.COORDSI(col - 1) : 0.0f, ys = r > 1 ? l.COORDSJ(r - 1) : 0.0f;
      c.DXPAR(k) = l.COORDSI(col) - xw;
      c.DYPAR(k) = l.COORDSJ(r) - ys;
      c.XPAR(k) = l.COORDSI(col) - 0.5f * c.DXPAR(k);
      c.YPAR(k) = l.COORDSJ(r) - 0.5f * c.DYPAR(k);
      // Cells of a positive type are active, as the model's own grid reader takes them.
      c.ACTIVEPAR(k) = l.TYPES(k) > 0 ? 1 : 0;
      c.NACTIVEPAR += c.ACTIVEPAR(k);
    }
}

// The arrays are moved, not copied, so c must not be used as a cell model afterwards. Only cell
// data are set; the parent's kind, origin, angle and projection in the record are left alone.
void PARENT_CELLS_TO_RECORD(PARENT_CELLS&& c, PARSIM_RECORD& p) {
  p.NACTIVEPAR = c.NACTIVEPAR;
  p.NCELLSPAR = c.NCELLSPAR;
  p.XPAR = std::move(c.XPAR);
  p.YPAR = std::move(c.YPAR);
  p.DXPAR = std::move(c.DXPAR);
  p.DYPAR = std::move(c.DYPAR);
  p.C2CPAR = std::move(c.C2CPAR);
  p.IDFPAR = std::move(c.IDFPAR);
  p.NCFPAR = std::move(c.NCFPAR);
  p.ACTIVEPAR = std::move(c.ACTIVEPAR);
}
