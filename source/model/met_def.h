// The meteorological block: the switches and settings of wind, atmospheric pressure,
// rainfall and evaporation; the uniform wind and pressure curves; the meteorological
// stations with their weights on the cells; the cell fields the flow step reads (wind,
// wind stress over water density, atmospheric pressure and its gradient, the drag of
// the Lagrangian frame); and what the set-up of gridded fields keeps (the field grid's
// points and the weights that carry its values to the flow cells, with their cache).
#pragma once

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "model/proj_def.h"
#include "utilities/array.h"

// The most rain or evaporation a record of an hour can give (m of water): ten times
// past any there is. The heaviest hour of rain ever recorded is some 0.3 m (305 mm in
// 42 minutes), and evaporating a metre of water in an hour takes some 680 kW/m^2 of
// heat, 500 times the sunlight above the atmosphere. A record beyond it is a slip of
// units or of typing (1e30 m an hour ran on with the levels off, or diverged).
inline constexpr float MET_RAIN_EVAP_MAX = 10.0f;

// One meteorological station: a wind series at a point, corrected to 10 m and turned
// into grid axes at set-up, interpolated in time and spread over the cells each step.
struct METSTA_REC {
  std::string STANAME;     // station name; stem of its yearly station files
  std::string METFILE;     // data file (speed file of a pair of XY series)
  std::string METPATH;     // group path in a PRYL file, direction file, or station-file directory
  int NTIMES = 0;          // samples of the series
  int ITIME = 1;           // first sample of the current interpolation stencil
  float WNDFAC = 1.0f;     // factor on the wind speed
  float ANEMHGT = 10.0f;   // anemometer height (m)
  float XSTA = -999.0f, YSTA = -999.0f;      // position in grid coordinates
  float LONSTA = -999.0f, LATSTA = -999.0f;  // longitude (east positive) and latitude (degrees)
  Array1<float> TIMES;     // (NTIMES) hours since the start of the run
  Array1<float> WNDVALSX;  // (NTIMES) speed as read; after set-up the x component (m/s)
  Array1<float> WNDVALSY;  // (NTIMES) direction as read; after set-up the y component (m/s)
  float UWNDSTA = 0.0f, VWNDSTA = 0.0f;      // ramped wind of the current time (m/s)
  float POWERPAR = 1.0f;   // inverse-distance power, 1..5
  int NSMOOTHITER = 0;     // time-smoothing passes
  int NSMOOTHWIDTH = 0;    // time-smoothing window (samples)
  bool PRESSURE_CARD = false;  // the block named a pressure series ("PRESSURE_INPUT_CURVE")
};

// An open field file read line by line; the stream is shared by copies of the block.
struct MET_FIELD_STREAM {
  std::string FILE;                    // name as opened
  std::shared_ptr<std::ifstream> IN;   // empty, or the open stream
  int LINE = 0;                        // lines read so far
  double TIME = -1e30;                 // time of the last dated snapshot read (hours)
  bool is_open() const { return IN && IN->is_open(); }
};

struct MET_DEF {
  // Switches.
  bool WNDCURVE = false;    // uniform wind curve
  bool PRESCURVE = false;   // uniform pressure curve
  bool METSTAWIND = false;  // wind from meteorological stations
  bool METSTAPRES = false;  // station pressure asked for (refused at set-up)
  bool WNDFIELD = false;    // wind or wind-stress field files
  bool PRESFIELD = false;   // pressure field files
  int WNDFILETYPE = 0;      // field file kind: 0 Oceanweather, 1 blended, 3 fleet, 6 wind and pressure, 7 stress and pressure
  int WNDLAGR = 0;          // 1: drag from the wind relative to the current
  bool WNDXY = false, WNDGRIDOUT = false;  // field-grid coordinates file given; write the field grid

  // Settings.
  float WNDDRAGCOEF = 0.4f;    // numerator of the Hsu drag law
  float METWNDFAC = 1.0f;      // factor on the wind speed of curve and field
  float METANEMHGT = 10.0f;    // anemometer height of curve and field (m)
  float PRESAMB = 101325.0f;   // ambient atmospheric pressure (Pa)
  float RHOAIRWAT = 0.0012f;   // air density over water density in the wind stress
  int NSMOOTHWND = 0, NSMOOTHPRES = 5;  // spatial smoothing passes of field wind and pressure gradient
  float WNDTIMEINC = 0.0f;     // time between snapshots of single field files (hours)
  int NIWND = 0, NJWND = 0;    // field-grid rows and columns
  float YWND0 = 0.0f, XWND0 = 0.0f, DYWND = 0.0f, DXWND = 0.0f;  // regular field grid
  PROJECTION PROJMET;          // horizontal projection of every meteorological input

  // File names.
  std::string WNDFILE, WNDPATH;    // wind input file and its second text (path, direction file, directory)
  std::string PRESFILE, PRESPATH;  // pressure curve file and the path read with it
  std::string WNDXYFILE;           // field-grid coordinates file
  std::string WNDCURVE_CARD, WNDFIELD_CARD;  // the cards that gave the wind curve and the wind field, for messages
  std::string WNDGRIDFILE = "wind_grid.xyz";  // field-grid output file

  // Wind curve: one wind for every cell.
  int NWNDCRV = 0, IWNDCRV = 1;
  Array1<float> WNDCRVTIMES;       // (NWNDCRV) hours since the start
  Array1<float> WNDVALSX, WNDVALSY;  // speed and direction as read; after set-up the components (m/s)
  float UWNDCRV = 0.0f, VWNDCRV = 0.0f;  // wind of the current time (m/s, grid axes, not ramped)
  float TAUXCRV = 0.0f, TAUYCRV = 0.0f;  // ramped stress over water density (m2/s2)

  // Pressure curve: one pressure for every cell.
  int NPRESCRV = 0, IPRESCRV = 1;
  Array1<float> PRESCRVTIMES;      // (NPRESCRV) hours since the start
  Array1<float> PRESVALS;          // (NPRESCRV) Pa
  float PRESCRV = 0.0f;            // pressure of the current time (Pa)
  float PRESCRV_DETA = 0.0f;       // inverse-barometer change of the boundary water levels (m, ramped)

  // Stations.
  int NMETSTA = 0;
  std::vector<METSTA_REC> METSTA;  // METSTA[j - 1] is station j
  Array2<float> CNTPMET;           // (NCELLS, NMETSTA) normalised weights of the stations in each cell

  // Cell fields (NCELLSD), allocated by MET_INIT where an input writes them.
  Array1<float> UWIND, VWIND;        // wind at 10 m in grid axes (m/s)
  Array1<float> TAUWINDX, TAUWINDY;  // wind stress over water density (m2/s2)
  Array1<float> CDWNDAREAP;          // Lagrangian drag: RAMP RHOAIRWAT Cd |W - u| AREAP (m3/s)
  Array1<float> PRESSATM;            // atmospheric pressure (Pa)
  Array1<float> PRESSATMDX, PRESSATMDY;  // its gradient (Pa/m)

  // Gridded fields: the field grid and its weights on the cells.
  Array2<float> XWIND, YWIND;      // (NIWND, NJWND) field-grid points in the flow grid's projection
  Array2<int> IJNTPWND;            // (2, NCELLSD) first node (row, column) of the field-grid cell of each cell
  Array3<float> CNTPWND;           // (2, 2, NCELLSD) weights of the four nodes of that cell
  std::string WNDCOEFFILE;         // cache of the weights, "<field file directory>Intpcoef_wndfl.bin"

  // Gridded fields: undefined markers, open valid ranges and fill values of the field
  // values; a cell whose corners hold no valid value takes the fill value. The pressure
  // range is the physical one, so that the centre of a deep low is a value like any.
  float WNDUNDEF = -9999.0f, WNDMIN = -100.0f, WNDMAX = 100.0f, WNDDEFAULT = 0.0f;  // m/s
  float PRESUNDEF = -9999.0f, PRESMIN = 85000.0f, PRESMAX = 110000.0f;              // Pa
  float PRESDEFAULT = -9999.0f;    // Pa; PRESAMB unless "DEFAULT_PRESSURE" gives one
  bool PRESDEFAULT_GIVEN = false;  // "DEFAULT_PRESSURE" was read
  // The two time levels (hours since the start): level 2 is the last snapshot read.
  double WNDTIME1 = -1.0, WNDTIME2 = -1.0, PRESTIME1 = -1.0, PRESTIME2 = -1.0;
  int NWNDSNAP = 0, NPRESSNAP = 0;       // snapshots read from the wind and the pressure file
  bool WNDINVALID_WARNED = false;        // field values left out of the wind file were reported
  bool PRESINVALID_WARNED = false;       // and of the pressure (or single) file
  MET_FIELD_STREAM WNDUNIT, PRESUNIT;    // open field files (closed at their end)
  Array2<float> WNDSPDX2, WNDSPDY2;      // (NIWND, NJWND) last wind (kind 7: stress) snapshot, scaled
  Array2<float> ATMPRES2;                // (NIWND, NJWND) last pressure snapshot (Pa)
  Array1<float> UWIND1, VWIND1, UWIND2, VWIND2;  // (NCELLSD) cell wind of the two levels
  Array1<float> PRESSATM1, PRESSATM2;            // (NCELLSD) cell pressure of the two levels

  // Rainfall and evaporation: rates in m/hr, from the constant cards or from the hourly
  // records of the rain file (record n holds the rates of simulated hour n).
  bool PRECIPEVAP = false;          // rain or evaporation forcing on
  float RAINRATE = 0.0f;            // rainfall rate of the current step (m/hr)
  float EVAPRATE = 0.0f;            // evaporation rate of the current step (m/hr)
  float RAINCLOCK = 0.0f;           // time since the start of the current record's hour (s)
  std::string RAINEVAPFILE;         // rainfall/evaporation record file
  std::string RAINFILE, EVAPFILE;   // rain-only and evaporation-only curve files (their cards are refused)
  int NRAINREC = 0;                 // records read from the file (0: constant rates)
  Array1<float> RAINREC, EVAPREC;   // (NRAINREC) rates of each record (m/hr)
  bool RAINREC_HELD = false;        // the run went past the last record, whose rates are held
  float RAIN_DEPTH_STEP = 0.0f;     // rain depth the last step added (m, ramp included)
  float EVAP_DEPTH_STEP = 0.0f;     // evaporation depth the last step removed from wet cells (m)
  double EVAP_UNTAKEN_STEP = 0.0;   // evaporation of the last step that found no water on the wet cells (m^3)
};
