// The PRYL dataset writers: one call is one time step of one field in the positions of
// the file, with the dataset's attributes made on first use; every failure stops the
// run naming the file and the dataset path.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "model/out_def.h"
#include "output/out_fixtures.h"
#include "output/out_lib.h"
#include "output/output.h"
#include "steering/steer_init.h"
#include "support/mesh_text.h"

namespace fs = std::filesystem;
using namespace out_test;

namespace {

// Runs `f`; true when it stopped the run, with the screen in `screen`.
template <class F>
bool stops(F&& f, std::string& screen) {
  CapturedMessages cap;
  bool stopped = false;
  try {
    f();
  } catch (const RunStop&) {
    stopped = true;
  }
  screen = cap.screen();
  return stopped;
}

// A cell field holding each active cell's own full-grid number, so that the file
// shows where every value went.
Array1<float> full_ids(const Model& m) {
  Array1<float> v(m.geo.NCELLSD, 0.0f);
  for (int i = 1; i <= m.geo.NCELLS; ++i) v(i) = static_cast<float>(m.geo.MAPID(i));
  return v;
}

}  // namespace

TEST(OutputWriters, a_scalar_step_lands_in_the_full_grid_with_its_attributes) {
  OUT_NEED_H5PY();
  const fs::path dir = scratch_dir("out_scalar");
  write_basin(dir, "STARTING_DATE_TIME 2000-01-01 12:00:00\n");
  CapturedMessages cap;
  auto m = prestart_basin(dir);
  const Array1<float> ids = full_ids(*m);
  // Full-grid cell 6 is dry: written with mode 1, left out with mode 0.
  m->flow.IWET(m->geo.IDMAP(6)) = 0;
  const std::string file = (dir / "w.h5").string();
  WRITESCALH5(*m, file, "Simulation/", "All", ids, "m", 0.1f, 1);
  WRITESCALH5(*m, file, "Simulation/", "Wet", ids, "m", 0.1f, 0);
  WRITESCALH5(*m, file, "Simulation/", "Wet", ids, "ft", 2.0f, 0);  // a second step keeps the first units

  const std::vector<H5View> views = h5_datasets(file, {"Simulation/All", "Simulation/Wet"});
  for (const char* name : {"All", "Wet"}) {
    H5View d = views[std::string(name) == "All" ? 0 : 1];
    EXPECT_EQ(d["filetype"], "Pryl");
    EXPECT_EQ(d["attr.Grouptype"], "DATASET SCALAR");
    EXPECT_EQ(d["attr.DatasetUnits"], "m");
    EXPECT_EQ(d["attr.TimeUnits"], "Hours");
    EXPECT_EQ(d["attr.DatasetLocation"], "0");
    EXPECT_EQ(d["attr.DatasetCompression"], "-1");  // compression off: no filter
    EXPECT_EQ(numbers(d["attr.Reftime"]), std::vector<double>{2451545.0});
    EXPECT_EQ(numbers(d["nullvalue"]), std::vector<double>{-999.0});
    // 0.1 h is stored as the single-precision time widened, not as the double 0.1.
    EXPECT_EQ(numbers(d["times"])[0], static_cast<double>(0.1f));
    const std::vector<double> v = numbers(d["values1"]);
    ASSERT_EQ(v.size(), static_cast<std::size_t>(BASIN_FULL_CELLS));
    for (int mf = 1; mf <= BASIN_FULL_CELLS; ++mf) {
      const bool land = mf == 1 || mf == 12, dry = mf == 6 && std::string(name) == "Wet";
      EXPECT_EQ(v[mf - 1], land || dry ? -999.0 : mf) << name << " cell " << mf;
    }
    EXPECT_EQ(d["mins"], d["numpy_mins"]) << name;
    EXPECT_EQ(d["maxs"], d["numpy_maxs"]) << name;
  }
  EXPECT_EQ(views[1].at("shape"), "2,12");
  EXPECT_EQ(views[1].at("attr.DatasetUnits"), "m");
}

TEST(OutputWriters, a_vector_step_holds_the_components_of_each_position_side_by_side) {
  OUT_NEED_H5PY();
  const fs::path dir = scratch_dir("out_vector");
  write_basin(dir, "");
  CapturedMessages cap;
  auto m = prestart_basin(dir);
  const Array1<float> x = full_ids(*m);
  Array1<float> y = x;
  for (int i = 1; i <= y.size(); ++i) y(i) = -2.0f * x(i);
  const std::string file = (dir / "v.h5").string();
  WRITEVECH5(*m, file, "Simulation/", "Current_Velocity", x, y, "m/s", 3.0f, 1);
  auto d = h5_dataset(file, "Simulation/Current_Velocity");
  EXPECT_EQ(d["attr.Grouptype"], "DATASET VECTOR");
  EXPECT_EQ(d["attr.LocalCoords"], "1");
  EXPECT_EQ(d["attr.DatasetLocationI"], "0");
  EXPECT_EQ(d["attr.DatasetLocationJ"], "0");
  EXPECT_EQ(numbers(d["attr.Reftime"]), std::vector<double>{0.0});  // no start date
  EXPECT_EQ(d["shape"], "1,12,2");
  const std::vector<double> v = numbers(d["values1"]);
  for (int mf = 1; mf <= BASIN_FULL_CELLS; ++mf) {
    const bool land = mf == 1 || mf == 12;
    EXPECT_EQ(v[2 * (mf - 1)], land ? -999.0 : mf);
    EXPECT_EQ(v[2 * (mf - 1) + 1], land ? -999.0 : -2.0 * mf);
  }
}

// The dataset path is the group text followed by the name, whatever its length.
TEST(OutputWriters, paths_join_group_and_name_and_are_never_cut) {
  OUT_NEED_H5PY();
  const fs::path dir = scratch_dir("out_paths");
  write_basin(dir, "");
  CapturedMessages cap;
  auto m = prestart_basin(dir);
  const std::string file = (dir / "p.h5").string();
  const std::string deep = "Simulation/" + std::string(150, 'g') + "/" + std::string(120, 'h') + "/";
  WRITESCALH5(*m, file, "Sim", "Depth", m->geo.AREAP, "m", 0.0f, 1);
  WRITESCALH5(*m, file, deep, "Depth", m->geo.AREAP, "m", 0.0f, 1);
  WRITEVECH5(*m, file, deep, "Velocity", m->geo.AREAP, m->geo.AREAP, "m/s", 0.0f, 1);
  const std::string list = h5_dataset(file, "")["dataset"];
  EXPECT_NE(list.find("SimDepth"), std::string::npos) << list;
  EXPECT_NE(list.find(deep + "Depth"), std::string::npos) << list;
  EXPECT_NE(list.find(deep + "Velocity"), std::string::npos) << list;
}

// A mesh stores node values: with mode 1 the weighted sum of the cells around each
// node, with mode 0 the mean over the wet ones, and -999 where no cell is wet.
TEST(OutputWriters, mesh_datasets_hold_one_value_per_node) {
  OUT_NEED_H5PY();
  const fs::path dir = scratch_dir("out_mesh");
  write_file(dir / "basin.2dm", quad_mesh_2dm(3, 2, 100.0f, false));
  write_file(dir / "basin.tavcards", "GRID_FILE basin.2dm\nHYDRO_TIMESTEP 60 sec\nDURATION_RUN 1 hrs\nEND_PARAMETERS\n");
  CapturedMessages cap;
  auto m = prestart_basin(dir);
  ASSERT_EQ(m->geo.NCELLSFULL, 12);
  Array1<float> two(m->geo.NCELLSD, 2.0f);
  const std::string file = (dir / "mesh.h5").string();
  WRITESCALH5(*m, file, "Simulation/", "All", two, "m", 0.0f, 1);
  for (int i = 1; i <= m->geo.NCELLSD; ++i) m->flow.IWET(i) = 0;
  WRITESCALH5(*m, file, "Simulation/", "Dry", two, "m", 0.0f, 0);
  const std::vector<H5View> views = h5_datasets(file, {"Simulation/All", "Simulation/Dry"});
  for (double v : numbers(views[0].at("values1"))) EXPECT_NEAR(v, 2.0, 1e-6);
  for (double v : numbers(views[1].at("values1"))) EXPECT_EQ(v, -999.0);
}

// A file that cannot take the step stops the run naming the file (and the dataset),
// and a file that was there before is left as it was.
TEST(OutputWriters, every_failed_write_stops_the_run_naming_file_and_dataset) {
  const fs::path dir = scratch_dir("out_fail");
  write_basin(dir, "");
  auto m = prestart_basin(dir);
  write_file(dir / "notes.h5", "plain text, not HDF5\n");
  fs::create_directories(dir / "plain");
  const std::string vec_file = (dir / "vec.h5").string();
  {
    CapturedMessages cap;
    WRITEVECH5(*m, vec_file, "Simulation/", "Level", m->geo.AREAP, m->geo.AREAP, "m", 0.0f, 1);
  }
  struct Case {
    std::string file, name;
    const char* message;
  };
  const std::vector<Case> cases = {
      {(dir / "notes.h5").string(), "Level", "Output file exists and is not an HDF5 file:"},
      {(dir / "no_such_dir" / "x.h5").string(), "Level", "Could not create output file:"},
      {(dir / "plain").string(), "Level", "Could not create output file:"},
      // A scalar step on a vector dataset.
      {vec_file, "Level", "Could not write time step of dataset:"},
      // A field the run does not compute.
      {(dir / "new.h5").string(), "Unset", "Could not write dataset:"},
  };
  if (!h5py_python().empty()) {
    run_command(h5py_python() + " -c \"import h5py; h5py.File('" + (dir / "other.h5").string() + "', 'w')['x'] = 1\"");
    EXPECT_TRUE(fs::exists(dir / "other.h5"));
  }
  std::vector<Case> all = cases;
  if (fs::exists(dir / "other.h5"))
    all.push_back({(dir / "other.h5").string(), "Level", "Output file exists and is not a PRYL file:"});
  for (const Case& c : all) {
    const std::string before = fs::is_regular_file(c.file) ? read_file(c.file) : "";
    const Array1<float> unset;
    const Array1<float>& values = c.name == "Unset" ? unset : m->geo.AREAP;
    std::string screen;
    EXPECT_TRUE(stops([&] { WRITESCALH5(*m, c.file, "Simulation/", c.name, values, "m", 1.0f, 1); }, screen))
        << c.file;
    EXPECT_NE(screen.find(c.message), std::string::npos) << screen;
    EXPECT_NE(screen.find(c.file), std::string::npos) << screen;
    if (c.file == vec_file || c.name == "Unset") {
      EXPECT_NE(screen.find("Simulation/" + c.name), std::string::npos);
    }
    if (c.file != vec_file && fs::is_regular_file(c.file)) {
      EXPECT_EQ(read_file(c.file), before) << c.file;
    }
  }
  EXPECT_FALSE(fs::exists(dir / "new.h5"));
}

// The roller on the flow cells: its energy is half the roller variable, its forcing and
// dissipation come from the wave grid by the stored stencils, the forcing turned from
// the wave grid's axes onto the flow grid's. Here the flow grid is turned 90 degrees
// against the wave grid, so a forcing along the wave grid's x axis points along the
// flow grid's negative y axis.
TEST(OutputWriters, the_roller_reaches_the_wave_file_on_the_flow_grids_axes) {
  OUT_NEED_H5PY();
  const fs::path dir = scratch_dir("out_roller");
  write_basin(dir, "GRID_ANGLE 270\nTAV_VERSION 4\nTIME_LIST_1 1 0 6 1\nWAVE_OUT_TIMES_LIST 1\nROLLER ON\n"
                   "ROLLER_ENERGY_OUTPUT ON\nROLLER_STRESS_OUTPUT ON\nROLLER_DISSIPATION_OUTPUT ON\n");
  auto m = std::make_unique<Model>();
  m->tav.FLOWPATH = dir.string() + "/";
  m->tav.CASENAME = "basin";
  m->tav.FLOWFILE = (dir / "basin.tavcards").string();
  m->tav.noptset = RUNMODE_FLOW_WAVE_INLINE;
  CapturedMessages cap;
  PRESTART(*m);
  ASSERT_TRUE(m->rol.ROL_ON);
  ASSERT_FLOAT_EQ(m->geo.GRIDANGLE, 90.0f);
  WAVE_FLGRID_INIT(*m);
  // A 2 x 2 wave grid at azimuth 0 whose point (1, 1) every flow cell takes.
  m->steer.NI = m->steer.NJ = 2;
  m->steer.WAVE_AZIMUTH = 0.0f;
  ROL_DEF& r = m->rol;
  for (Array2<float>* a : {&r.SR, &r.ROLDISS, &r.RXRS, &r.RYRS}) a->allocate(2, 2, 0.0f);
  r.RXRS(1, 1) = 0.02f;
  r.ROLDISS(1, 1) = 7.0f;
  for (int i = 1; i <= m->geo.NCELLSD; ++i) {
    m->wavfl.IJWAVCELL(1, i) = m->wavfl.IJWAVCELL(2, i) = 1;
    m->wavfl.COEFINTP_WAVFL(1, i) = 1.0f;
    m->wavfl.SSR(i) = 3.0f;
  }
  WRITE_OUTPUT(*m);
  const std::vector<H5View> d = h5_datasets(
      dir / "basin_wave.h5", {"Simulation/Roller_Energy", "Simulation/Roller_Stress", "Simulation/Roller_Dissipation"});
  const std::vector<double> energy = numbers(d[0].at("values1")), stress = numbers(d[1].at("values1")),
                            diss = numbers(d[2].at("values1"));
  ASSERT_EQ(stress.size(), 2u * BASIN_FULL_CELLS);
  for (int mf = 1; mf <= BASIN_FULL_CELLS; ++mf) {
    const bool land = std::find(BASIN_DRY_LAND.begin(), BASIN_DRY_LAND.end(), mf) != BASIN_DRY_LAND.end();
    const std::size_t k = static_cast<std::size_t>(mf - 1);
    if (land) continue;
    EXPECT_EQ(energy[k], 1.5) << mf;
    EXPECT_NEAR(stress[2 * k], 0.0, 1e-8) << mf;
    EXPECT_FLOAT_EQ(stress[2 * k + 1], -0.02) << mf;
    EXPECT_EQ(diss[k], 7.0) << mf;
  }
  EXPECT_EQ(d[1].at("attr.DatasetUnits"), "m/s");
}
