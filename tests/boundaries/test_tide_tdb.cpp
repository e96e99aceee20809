// Regional tidal databases: the harmonic constants file, complex interpolation inside
// triangles, and the constants at boundary points from a small mesh and constants file.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <filesystem>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "boundaries/tide_db.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

// M2, S2 and K1 frequencies in rad/s.
constexpr double W_M2 = 1.405189e-4, W_S2 = 1.454441e-4, W_K1 = 7.292117e-5;

// A constants file of the three constituents over `nodes` node records. Node n has
// water-level amplitude n + k/10 and phase 10 n + k for constituent k (0-based), u
// amplitude 0.01 n and v amplitude 0.02 n with phases 100 + k and 200 + k.
constexpr int AS_MANY_AS_GIVEN = -1000000;

// Ten significant digits keep the seven-digit frequencies whole. std::to_string stops at six
// decimals and would turn 1.405189e-4 into 0.000141, which is 29.08 degrees per hour instead of
// 28.984 and far outside the speed tolerances below.
std::string num(double v) {
  std::ostringstream o;
  o << std::setprecision(10) << v;
  return o.str();
}

// Text layout: the number of constituents, a line for each with its frequency first and its name
// last, the number of node records, then three lines per node (water level, u, v). Passing
// `declared` makes the header disagree with the records that follow; the records themselves stay
// as listed in `nodes`, in that order, so gaps and wrong order can be built too.
std::string tdb_text(const std::vector<int>& nodes, int declared = AS_MANY_AS_GIVEN) {
  std::string s = "3\n";
  s += num(W_M2) + " 1.0 0.0 M2\n";
  s += num(W_S2) + " 1.0 0.0 S2\n";
  s += num(W_K1) + " 1.0 0.0 K1\n";
  // The default is a value far from the counts under test, so that a negative count such as -3
  // still reaches the file as written.
  s += std::to_string(declared == AS_MANY_AS_GIVEN ? static_cast<int>(nodes.size()) : declared) + "\n";
  for (int n : nodes) {
    // Only the water-level line carries the node number; the u and v lines start directly with
    // their first amplitude and belong to the node above them.
    std::string e = std::to_string(n), u, v;
    for (int k = 0; k < 3; ++k) {
      e += " " + std::to_string(n + 0.1 * k) + " " + std::to_string(10 * n + k);
      u += " " + std::to_string(0.01 * n) + " " + std::to_string(100 + k);
      v += " " + std::to_string(0.02 * n) + " " + std::to_string(200 + k);
    }
    s += e + "\n" + u + "\n" + v + "\n";
  }
  return s;
}

// Copies into the 1-based array the reader takes, hence the k - 1 on the vector side. An empty
// vector gives an array of size 0.
Array1<std::string> names(const std::vector<std::string>& v) {
  Array1<std::string> a(static_cast<int>(v.size()));
  for (int k = 1; k <= a.size(); ++k) a(k) = v[k - 1];
  return a;
}

Array1<int> node_list(const std::vector<int>& v) {
  Array1<int> a(static_cast<int>(v.size()));
  for (int k = 1; k <= a.size(); ++k) a(k) = v[k - 1];
  return a;
}

TEST(TdbConstantsFile, requested_constituents_in_their_order_with_the_files_speeds) {
  CapturedMessages cap;
  const fs::path f = cap.dir() / "db.tdb";
  write_file(f, tdb_text({1, 2, 3, 4, 5}));
  struct Case {
    std::vector<std::string> want, got;
    bool warns;
  };
  // An empty request means the whole file in file order. Otherwise the order of the request wins,
  // a repeated name counts once at its first place, and an unknown name is left out with a
  // warning, so NTC can come back smaller than the number asked for.
  const std::vector<Case> cases = {
      {{}, {"M2", "S2", "K1"}, false},
      {{"M2", "XX", "K1"}, {"M2", "K1"}, true},
      {{"K1", "M2"}, {"K1", "M2"}, false},
      {{"M2", "M2", "K1", "M2"}, {"M2", "K1"}, false},
  };
  for (const Case& c : cases) {
    // The cases share one capture. Without clearing, the XX warning of the second case would still
    // be on screen when the third checks that there is none.
    cap.clear_screen();
    int NTC = -1;
    Array1<std::string> NAME;
    Array1<float> SPEED;
    Array2<float> EAMP, EPHA;
    TDB_ADCIRC_READ(f.string(), 2, node_list({2, 4}), static_cast<int>(c.want.size()), names(c.want), NTC, NAME,
                    SPEED, EAMP, EPHA, nullptr);
    ASSERT_EQ(NTC, static_cast<int>(c.got.size()));
    for (int k = 1; k <= NTC; ++k) {
      EXPECT_EQ(NAME(k), c.got[k - 1]);
      // Position of the constituent in the file, which is what the amplitudes and phases were
      // built from, not its position in the request. For the request K1, M2 the first column is K1
      // with fk = 2, so node 4 must give 4.2 and 42.
      const int fk = NAME(k) == "M2" ? 0 : NAME(k) == "S2" ? 1 : 2;
      const double w = fk == 0 ? W_M2 : fk == 1 ? W_S2 : W_K1;
      // rad/s to degrees per hour.
      EXPECT_NEAR(SPEED(k), w * 3600.0 * 180.0 / M_PI, 2e-4);
      for (int c2 = 1; c2 <= 2; ++c2) {
        // Rows follow the list of needed nodes, not node numbers: row 1 is node 2 and row 2 is
        // node 4.
        const int node = c2 * 2;
        EXPECT_NEAR(EAMP(c2, k), node + 0.1 * fk, 1e-5);
        EXPECT_NEAR(EPHA(c2, k), 10 * node + fk, 1e-4);
      }
    }
    // Comparing the two booleans checks both directions: the warning must appear for XX and must
    // be absent in the other cases. The blanks after XX are part of the match.
    EXPECT_EQ(cap.screen().find("WARNING: Constituent XX     missing") != std::string::npos, c.warns);
    if (c.warns) {
      EXPECT_NE(cap.screen().find("  Skipping constinutent"), std::string::npos);
    }
  }
  // M2 of the ADCIRC table is the model's own M2.
  int NTC = 0;
  Array1<std::string> NAME;
  Array1<float> SPEED;
  Array2<float> EAMP, EPHA;
  // No nodes are requested, yet names and speeds must still be filled from the header.
  TDB_ADCIRC_READ(f.string(), 0, Array1<int>(), 1, names({"M2"}), NTC, NAME, SPEED, EAMP, EPHA, nullptr);
  EXPECT_NEAR(SPEED(1), 28.9841042f, 1e-4);
}

TEST(TdbConstantsFile, currents_read_when_asked_and_reading_stops_after_the_last_needed_node) {
  CapturedMessages cap;
  const fs::path f = cap.dir() / "db.tdb";
  // A thousand records, of which nodes 1..3 are all that is needed.
  std::vector<int> all;
  for (int n = 1; n <= 1000; ++n) all.push_back(n);
  write_file(f, tdb_text(all));
  int NTC = 0;
  Array1<std::string> NAME;
  Array1<float> SPEED;
  Array2<float> EAMP, EPHA;
  TDB_CURRENTS cur;
  // A non-null last argument asks for the currents; the other calls of the reader pass nullptr. K1
  // is third in the file but the only one requested, so it lands in column 1 with the values of k
  // = 2: node 3 has water level 3 + 0.2 = 3.2, and the phases are 102 for u and 202 for v.
  TDB_ADCIRC_READ(f.string(), 2, node_list({1, 3}), 1, names({"K1"}), NTC, NAME, SPEED, EAMP, EPHA, &cur);
  ASSERT_EQ(NTC, 1);
  EXPECT_NEAR(EAMP(2, 1), 3.2f, 1e-5);
  EXPECT_NEAR(cur.UAMP(2, 1), 0.03f, 1e-6);
  EXPECT_NEAR(cur.UPHA(1, 1), 102.0f, 1e-4);
  EXPECT_NEAR(cur.VAMP(1, 1), 0.02f, 1e-6);
  EXPECT_NEAR(cur.VPHA(2, 1), 202.0f, 1e-4);
  // The progress lines count records of the total: three of 1000 is 0.3 %.
  EXPECT_EQ(cap.screen().find("Percent Read"), std::string::npos);
}

TEST(TdbConstantsFile, progress_in_quarters_of_the_records) {
  CapturedMessages cap;
  const fs::path f = cap.dir() / "db.tdb";
  std::vector<int> all;
  for (int n = 1; n <= 10; ++n) all.push_back(n);
  write_file(f, tdb_text(all));
  int NTC = 0;
  Array1<std::string> NAME;
  Array1<float> SPEED;
  Array2<float> EAMP, EPHA;
  // Node 10 is the last record, so the read has to go through the whole file and the progress
  // reaches 100 percent.
  TDB_ADCIRC_READ(f.string(), 1, node_list({10}), 0, Array1<std::string>(), NTC, NAME, SPEED, EAMP, EPHA, nullptr);
  // The expected lines fit a step of 10 / 4 = 2 records in whole numbers, which gives five lines
  // at 20 percent intervals rather than four at 25. The whole screen is compared, so one further
  // message on a clean read fails here.
  EXPECT_EQ(cap.screen(),
            "    Percent Read:  20.0\n    Percent Read:  40.0\n    Percent Read:  60.0\n"
            "    Percent Read:  80.0\n    Percent Read: 100.0\n");
}

TEST(TdbConstantsFile, faulty_files_stop_naming_file_and_node) {
  struct Case {
    std::string name, text;
    std::vector<int> need;
    std::vector<std::string> expect;  // texts the error names
  };
  std::string many = "39\n";
  for (int k = 0; k < 39; ++k) many += "1.0e-4 1 0 C" + std::to_string(k) + "\n";
  many += "0\n";
  std::string bad_pairs = tdb_text({1, 2});
  // The blank in the search text skips the record count, which is also a 2 but ends its line. The
  // node number stays readable and the x after it spoils the first pair, so the error can still
  // name the node.
  bad_pairs.replace(bad_pairs.find("\n2 ") + 1, 1, "2 x");
  std::string negative_amp = tdb_text({1});
  // Offset 3 passes the newline, the node number and the blank; the 8 characters replaced are the
  // amplitude 1.000000 as std::to_string writes it.
  negative_amp.replace(negative_amp.find("\n1 ") + 3, 8, "-1.000000");
  // Some cases differ only in which nodes are needed. "short file" ends before needed node 4,
  // whereas "fewer records than declared" holds both needed nodes and must still stop because 4
  // records do not make 1000. In "node missing", node 3 is absent between 2 and 4. "record cut"
  // drops the last v line: rfind starts before the final newline and so finds the one ahead of
  // that line. The cut must be reported although only water levels are asked for.
  const std::vector<Case> cases = {
      {"39 constituents", many, {}, {"Maximum number of constituents exceeded in", "Tidal Database File: "}},
      {"negative count", "-1\n0\n", {}, {"Negative number of constituents"}},
      {"negative records", tdb_text({}, -3), {}, {"Negative number of node records"}},
      {"node missing", tdb_text({1, 2, 4, 5}), {2, 3, 5}, {"Tidal database node missing", "Node: 3"}},
      {"out of order", tdb_text({1, 3, 2, 4}), {4}, {"out of order", "Node 2 after node 3"}},
      {"short file", tdb_text({1, 2}, 5), {1, 4}, {"ends early", "Node needed: 4"}},
      {"record cut", tdb_text({1, 2}).substr(0, tdb_text({1, 2}).rfind('\n', tdb_text({1, 2}).size() - 2)),
       {2}, {"ends early", "Node needed: 2"}},
      {"unreadable pairs", bad_pairs, {2}, {"Problem reading tidal database file", "Water level of node"}},
      {"fewer records than declared", tdb_text({1, 2, 3, 4}, 1000), {1, 3},
       {"holds fewer node records than it declares", "Declared: 1000, held: 4"}},
      {"negative speed", "1\n-1.4e-4 1.0 0.0 M2\n0\n", {}, {"Constituent M2: frequency -", "rad/s is not 0 or more", "Line: 2"}},
      {"negative amplitude", negative_amp, {1}, {"Water level of node 1: amplitude -1 below 0"}},
      {"missing file", "", {1}, {"Could not find tidal database file: /"}},
  };
  for (const Case& c : cases) {
    CapturedMessages cap;
    const fs::path f = cap.dir() / "faulty.tdb";
    if (c.name != "missing file") write_file(f, c.text);
    int NTC = 0;
    Array1<std::string> NAME;
    Array1<float> SPEED;
    Array2<float> EAMP, EPHA;
    EXPECT_THROW(TDB_ADCIRC_READ(f.string(), static_cast<int>(c.need.size()), node_list(c.need), 0,
                                 Array1<std::string>(), NTC, NAME, SPEED, EAMP, EPHA, nullptr),
                 RunStop)
        << c.name;
    for (const std::string& e : c.expect) EXPECT_NE(cap.screen().find(e), std::string::npos) << c.name << ": " << e;
    // Whatever the fault, the screen must give the path of the file, and the diagnostic file must
    // hold the error as well.
    EXPECT_NE(cap.screen().find(f.string()), std::string::npos) << c.name;
    EXPECT_NE(cap.diag_file().find("ERROR: "), std::string::npos) << c.name;
  }
}

TEST(TdbInterpTri, node_constants_combine_as_complex_numbers) {
  struct Case {
    std::vector<float> w, amp, pha;
    float amp_out, pha_out;
  };
  // Averaging phases as plain numbers would turn 350 and 10 into 180; as complex numbers they give
  // phase 0 and amplitude cos 10 = 0.985. Opposite phases cancel: 0.75 at 90 and 0.25 at 270 leave
  // 0.5 at 90. Inputs outside 0 to 360 come back folded, -10 as 350 and 370 as 10. With equal
  // phases the amplitudes add linearly: 0.2 + 0.6 + 1.5 = 2.3.
  const std::vector<Case> cases = {
      {{0.5f, 0.5f}, {1, 1}, {350, 10}, std::cos(10.0f * float(M_PI) / 180.0f), 0.0f},
      {{0.75f, 0.25f}, {1, 1}, {90, 270}, 0.5f, 90.0f},
      {{0.25f, 0.75f}, {1, 1}, {90, 270}, 0.5f, 270.0f},
      {{1.0f}, {2, 0}, {-10, 0}, 2.0f, 350.0f},
      {{1.0f}, {2, 0}, {370, 0}, 2.0f, 10.0f},
      {{0.2f, 0.3f, 0.5f}, {1, 2, 3}, {30, 30, 30}, 2.3f, 30.0f},
  };
  for (std::size_t c = 0; c < cases.size(); ++c) {
    const Case& k = cases[c];
    const int n = static_cast<int>(k.w.size());
    Array2<int> INTP;
    INTP.allocate(0, 3, 1, 2, 0);
    Array2<float> CNTP(3, 2, 0.0f);
    // Row 0 of INTP holds the number of contributing nodes of a point, rows 1 to 3 their numbers,
    // and CNTP the matching weights. Only column 1 is given a count here.
    INTP(0, 1) = n;
    for (int j = 1; j <= n; ++j) {
      INTP(j, 1) = j;
      CNTP(j, 1) = k.w[j - 1];
    }
    // Point 2 has no contributing node, whatever its other entries hold.
    INTP(1, 2) = 1;
    CNTP(1, 2) = 1.0f;
    Array2<float> EAMP(3, 1, 0.0f), EPHA(3, 1, 0.0f), A(2, 1), P(2, 1);
    for (std::size_t j = 0; j < k.amp.size(); ++j) {
      EAMP(int(j) + 1, 1) = k.amp[j];
      EPHA(int(j) + 1, 1) = k.pha[j];
    }
    TDB_INTERP_TRI(2, INTP, CNTP, 3, 1, EAMP, EPHA, A, P, nullptr, nullptr);
    EXPECT_NEAR(A(1, 1), k.amp_out, 1e-5) << c;
    // 0 and 360 are one phase.
    EXPECT_NEAR(std::remainder(P(1, 1) - k.pha_out, 360.0f), 0.0f, 1e-3) << c;
    // The remainder above would accept -10 for 350, so the range is checked separately. Both ends
    // are allowed.
    EXPECT_GE(P(1, 1), 0.0f);
    EXPECT_LE(P(1, 1), 360.0f);
    // Exact zeros: the count alone decides, and the node and weight entered for point 2 must not
    // leak into the result.
    EXPECT_EQ(A(2, 1), 0.0f);
    EXPECT_EQ(P(2, 1), 0.0f);
  }
}

// A 4-node, 2-triangle database over the unit square: element 1 (1, 2, 3) below the
// diagonal, element 2 (1, 3, 4) above.
const float NX[4] = {0, 1, 1, 0}, NY[4] = {0, 0, 1, 1};

// The second line gives elements before nodes, "2 4". Node lines follow as number, x, y and a
// further value, then element lines as number, 3 and the three node numbers.
std::string grd_text() {
  std::string s = "unit square\n2 4\n";
  for (int n = 0; n < 4; ++n)
    s += std::to_string(n + 1) + " " + std::to_string(NX[n]) + " " + std::to_string(NY[n]) + " 10.0\n";
  s += "1 3 1 2 3\n2 3 1 3 4\n";
  return s;
}

// M2 amplitude 1 + x + 2y (m) at phase 40 everywhere; K1 amplitude 0.5 with phase
// 20 + 90 x + 300 y, so its phases wrap round 360 between nodes. Currents: u of M2
// 0.1 at 0 degrees, v of M2 0.2 (1 + y) at 90; K1 currents zero.
std::string m2k1_tdb_text() {
  std::string s = "2\n" + num(W_M2) + " 1 0 M2\n" + num(W_K1) + " 1 0 K1\n4\n";
  for (int n = 0; n < 4; ++n) {
    const float x = NX[n], y = NY[n];
    // K1 phases at nodes 1 to 4 are 20, 110, 410 and 320; the 410 is written unfolded, so the
    // reader and the interpolation must cope with a phase above 360.
    s += std::to_string(n + 1) + " " + std::to_string(1 + x + 2 * y) + " 40 0.5 " +
         std::to_string(20 + 90 * x + 300 * y) + "\n";
    // The water-level-only test searches for this exact text to spoil the u lines, so a change
    // here has to be made there too.
    s += "0.1 0 0 0\n";
    s += std::to_string(0.2 * (1 + y)) + " 90 0 0\n";
  }
  return s;
}

// Barycentric weights of the unit-square triangles and the complex sum, in double.
std::complex<double> expected_k1(double x, double y) {
  double w[3];
  int nodes[3];
  // Points on the diagonal go to element 1, but either branch gives the same sum: with x = y both
  // leave 1 - x on node 1 and x on node 3. For (0.25, 0.5) the second branch gives weights 0.5,
  // 0.25 and 0.25 on nodes 1, 3 and 4. The indices in `nodes` are 0-based.
  if (y <= x) {  // element 1
    nodes[0] = 0, nodes[1] = 1, nodes[2] = 2;
    w[0] = 1 - x, w[1] = x - y, w[2] = y;
  } else {
    nodes[0] = 0, nodes[1] = 2, nodes[2] = 3;
    w[0] = 1 - y, w[1] = x, w[2] = y - x;
  }
  std::complex<double> z = 0;
  for (int k = 0; k < 3; ++k) {
    const int n = nodes[k];
    z += w[k] * std::polar(0.5, (20 + 90.0 * NX[n] + 300.0 * NY[n]) * M_PI / 180.0);
  }
  return z;
}

double phase_deg(std::complex<double> z) {
  const double p = std::arg(z) * 180.0 / M_PI;
  // std::arg returns -180 to 180 degrees once converted; negative values move up by a full turn to
  // match the range the model reports.
  return p < 0 ? p + 360.0 : p;
}

TEST(TideAdcirc, constants_at_points_from_mesh_and_constants_file) {
  CapturedMessages cap;
  const fs::path dir = cap.dir() / "db";
  fs::create_directories(dir);
  write_file(dir / "korven.grd", grd_text());
  write_file(dir / "korven.tdb", m2k1_tdb_text());
  // Two points inside the square, one on node 3, one outside beyond node 2.
  const std::vector<std::array<float, 2>> pts = {{0.25f, 0.5f}, {0.7f, 0.2f}, {1.0f, 1.0f}, {1.5f, -0.2f}};
  Array1<float> X(4), Y(4);
  for (int i = 1; i <= 4; ++i) X(i) = pts[i - 1][0], Y(i) = pts[i - 1][1];
  int NTC = 0;
  Array1<std::string> NAME;
  Array1<float> SPEED;
  Array2<float> AMP, PHASE;
  TDB_CURRENTS cur;
  // The name KORVEN2 selects korven.grd and korven.tdb, and the directory is passed with its
  // closing slash. A request for 0 constituents brings back both in the file.
  TIDE_ADCIRC("KORVEN2", dir.string() + "/", 4, X, Y, 0, Array1<std::string>(), NTC, NAME, SPEED, AMP, PHASE,
              &cur);
  ASSERT_EQ(NTC, 2);
  EXPECT_EQ(NAME(1), "M2");
  EXPECT_EQ(NAME(2), "K1");
  for (int i = 1; i <= 3; ++i) {
    const double x = X(i), y = Y(i);
    // M2: one phase, so the amplitude is the linear interpolant.
    EXPECT_NEAR(AMP(i, 1), 1 + x + 2 * y, 1e-5) << i;
    EXPECT_NEAR(PHASE(i, 1), 40.0, 1e-3) << i;
    const std::complex<double> k1 = expected_k1(x, y);
    EXPECT_NEAR(AMP(i, 2), std::abs(k1), 1e-5) << i;
    EXPECT_NEAR(std::remainder(PHASE(i, 2) - phase_deg(k1), 360.0), 0.0, 1e-2) << i;
    EXPECT_NEAR(cur.UAMP(i, 1), 0.1, 1e-6) << i;
    // Compared directly and not through a remainder, so a zero phase has to come back as 0; 360
    // would fail.
    EXPECT_NEAR(cur.UPHA(i, 1), 0.0, 1e-3) << i;
    EXPECT_NEAR(cur.VAMP(i, 1), 0.2 * (1 + y), 1e-6) << i;
    EXPECT_NEAR(cur.VPHA(i, 1), 90.0, 1e-3) << i;
    EXPECT_EQ(cur.UAMP(i, 2), 0.0f);
  }
  // The point outside the mesh has node 2's constants, and a warning names it.
  EXPECT_NEAR(AMP(4, 1), 2.0, 1e-5);
  // Node 2 lies at (1, 0), so its K1 phase is 20 + 90 = 110 and its M2 amplitude 2.0. Continuing
  // the linear field to (1.5, -0.2) would give 2.1, which the check on M2 rejects.
  EXPECT_NEAR(PHASE(4, 2), 110.0, 1e-3);
  EXPECT_NEAR(cur.VAMP(4, 1), 0.2, 1e-6);
  const std::string s = cap.screen();
  EXPECT_NE(s.find("WARNING: Boundary point outside the tidal database grid"), std::string::npos);
  EXPECT_NE(s.find("  Point 4: x = 1.5"), std::string::npos) << s;
  EXPECT_NE(s.find("nearest database node, 2"), std::string::npos) << s;
  for (const char* line : {" Reading Tidal Database Grid ...", "   Elements:            2  Nodes:            4",
                           " Extracting Subgrid ...", " Calculating Interpolation Coefficients ...",
                           " Reading Tidal Database: ", "korven.tdb", " Interpolating Tidal Constituents ..."})
    EXPECT_NE(s.find(line), std::string::npos) << line << "\n" << s;
}

TEST(TideAdcirc, water_level_only_skips_the_current_lines_and_talmir_files_are_its_own) {
  CapturedMessages cap;
  const fs::path dir = cap.dir();
  write_file(dir / "talmir.grd", grd_text());
  // Current lines that could not be read as numbers: a water-level string never parses them.
  std::string tdb = m2k1_tdb_text();
  // Each pass searches again from the start; it ends because the replacement does not contain the
  // search text, whose length is the 9. The v lines keep their numbers.
  for (std::size_t p = tdb.find("0.1 0 0 0"); p != std::string::npos; p = tdb.find("0.1 0 0 0"))
    tdb.replace(p, 9, "not read");
  write_file(dir / "talmir.tdb", tdb);
  Array1<float> X(1, 0.5f), Y(1, 0.25f);
  int NTC = 0;
  Array1<std::string> NAME;
  Array1<float> SPEED;
  Array2<float> AMP, PHASE;
  // K1 is second in the file but the only one asked for, so it is column 1 of the result. The null
  // pointer requests water levels alone.
  TIDE_ADCIRC("TALMIR", dir.string() + "/", 1, X, Y, 1, names({"K1"}), NTC, NAME, SPEED, AMP, PHASE, nullptr);
  ASSERT_EQ(NTC, 1);
  EXPECT_NEAR(AMP(1, 1), std::abs(expected_k1(0.5, 0.25)), 1e-5);
  // A name in lower case selects no database.
  EXPECT_THROW(TIDE_ADCIRC("talmir", dir.string() + "/", 1, X, Y, 0, Array1<std::string>(), NTC, NAME, SPEED,
                           AMP, PHASE, nullptr),
               RunStop);
}

}  // namespace
