// The structures block: tide gates with their operation schedules, weirs, culverts and
// rubble mounds, one array per field and one count per kind.
//
// A structure over several cells owns a run of its kind's cell list through a start
// pointer array indexed 0..count: the cells of structure k are list entries
// N(k-1)+1 .. N(k). The lists hold full-grid ids as written on the cards until
// STRUCT_INIT turns them into active ids. Orientation codes are face directions of the
// grid (1 north, 2 east, 3 south, 4 west) naming the sea side; the bay side lies
// opposite. Discharges are positive from the bay side to the sea side: per unit width
// of a structure cell for tide gates and weirs (m2/s), whole for culverts (m3/s).
//
// The arrays of a kind are created whole, with their final sizes, by the one flat card
// or block that defines the kind, and are never enlarged; a kind without structures has
// none of them. Every entry no card fills holds 0 until the routine computing it writes it.
#pragma once

#include <string>

#include "utilities/array.h"

// No structure stands further from the datum than the relief of the earth (m).
inline constexpr float STRUCT_MAX_ELEVATION = 1.2e4f;
// Outflow angles of culverts on the cards lie within one turn either way (degrees).
inline constexpr float STRUCT_MAX_ANGLE = 360.0f;

struct STRUCT_DEF {
  // Counts (0 from STRUCT_DEFAULT).
  int NUMTIDEGATE = 0;
  int NUMWEIR = 0;
  int NUMCULVERT = 0;
  int NUMRUBMOUND = 0;

  // ---- Tide gates (N gates, C = NTIDEGATE(N) gate cells) ----
  Array1<int> NTIDEGATE;          // (0..N) start pointers into the gate cell list
  Array1<int> IDTIDEGATE;         // (C) gate cells
  Array1<float> COEFTGLATERAL;    // (C) distribution coefficient of each gate cell
  Array1<int> OPENTIDEGATE;       // (C) 1 open, 0 closed; rewritten at every wet/dry update
  Array1<float> QTIDEGATE;        // (C) discharge per unit width, bay to sea (m2/s)
  Array1<float> DQTGDZUP;         // (C) its derivative by the upstream (higher) level (m/s)
  Array1<float> DQTGDZDOWN;       // (C) its derivative by the downstream level (m/s)
  Array1<int> ORIENTTIDEGATE;     // (N) orientation code of the cards, 1..4
  Array1<int> ORIENTTGSEA;        // (N) direction of the sea side (= ORIENTTIDEGATE)
  Array1<int> ORIENTTGBAY;        // (N) direction of the bay side, the opposite one
  Array2<float> COEFTIDEGATE;     // (N, 2) flow coefficients: 1 bay to sea, 2 sea to bay
  Array1<float> OPENHGTTIDEGATE;  // (N) opening height (m)
  Array1<float> ELEVTIDEGATE;     // (N) bottom elevation (m); the bed is raised to it
  Array1<int> METHTIDEGATE;       // (N) 1 dry cells with a discharge formula, 2 cells carry the flow
  Array1<float> QTOTTIDEGATE;     // (N) total discharge (m3/s)

  // Operation schedules of the tide gates (T = NTIDEGATEOPT(N) control elements, hours).
  Array1<int> MTIDEGATEOPT;       // (N) 1 regular, 2 designated times, 3 ebb, 4 always open
  Array1<int> NTIDEGATEOPT;       // (0..N) start pointers into the control elements
  Array1<float> TIDEGATEOPT;      // (T) type 1: start, period, duration; type 2: (start, duration) pairs

  // ---- Weirs (N weirs, C = NWEIR(N) weir cells) ----
  Array1<int> NWEIR;              // (0..N) start pointers into the weir cell list
  Array1<int> IDWEIR;             // (C) weir cells
  Array1<float> COEFWEIRLATERAL;  // (C) distribution coefficient of each weir cell
  Array1<float> QWEIR;            // (C) discharge per unit width, bay to sea (m2/s)
  Array1<float> DQWEIRDZUP;       // (C) its derivative by the upstream level (m/s)
  Array1<float> DQWEIRDZDOWN;     // (C) its derivative by the downstream level (m/s)
  Array1<int> ORIENTWEIR;         // (N) orientation code of the cards, 1..4
  Array1<int> ORIENTWEIRSEA;      // (N) direction of the sea side
  Array1<int> ORIENTWEIRBAY;      // (N) direction of the bay side
  Array1<int> IWEIRTYPE;          // (N) weir type code, kept for the record
  Array2<float> COEFWEIR;         // (N, 2) flow coefficients: 1 bay to sea, 2 sea to bay
  Array1<float> ELEVWEIR;         // (N) crest elevation (m); the bed is raised to it
  Array1<int> METHWEIR;           // (N) method code, as for tide gates
  Array1<float> QTOTWEIR;         // (N) total discharge (m3/s)

  // ---- Culverts (N culverts, each joining two cells) ----
  Array2<int> IDCULVERT;          // (N, 2) cells: 1 bay end, 2 sea end
  Array1<int> ICULVERTTYPE;       // (N) barrel: 1 circular, 2 box
  Array1<int> ICULVERTFLAP;       // (N) 1 flap gate blocking sea-to-bay flow, 0 none
  Array1<float> CULVERTRAD;       // (N) radius of a circular barrel (m)
  Array1<float> CULVERTWIDTH;     // (N) width; the diameter of a circular barrel (m)
  Array1<float> CULVERTHEIGHT;    // (N) barrel height (m)
  Array1<float> CULVERTELEVBAY;   // (N) invert at the bay end (m)
  Array1<float> CULVERTELEVSEA;   // (N) invert at the sea end (m)
  Array1<float> CULVERTLENGTH;    // (N) barrel length (m)
  Array1<float> CVHEADLOSSBAYENTR, CVHEADLOSSBAYEXIT;  // (N) entry and exit losses at the bay end
  Array1<float> CVHEADLOSSSEAENTR, CVHEADLOSSSEAEXIT;  // (N) entry and exit losses at the sea end
  Array1<float> CULVERTFRICT;     // (N) Darcy friction factor
  Array1<float> CULVERTMANN;      // (N) Manning's coefficient (s/m^(1/3))
  Array1<float> ANGLECULVERTBAY;  // (N) outflow angle at the bay end (radians)
  Array1<float> ANGLECULVERTSEA;  // (N) outflow angle at the sea end (radians)
  Array1<float> QCULVERT;         // (N) discharge, bay end to sea end (m3/s)
  Array1<float> QCULVERT1;        // (N) the discharge at the start of the step (a step computed again starts from it)
  Array1<float> DQCVDZUP;         // (N) its derivative by the bay-end level (m2/s)
  Array1<float> DQCVDZDOWN;       // (N) its derivative by the sea-end level (m2/s)
  Array1<float> UVCULVERT;        // (N) mean barrel velocity, signed like the discharge (m/s)

  // ---- Rubble mounds (N mounds, C = NRUBMOUND(N) cells) ----
  Array1<int> NRUBMOUND;          // (0..N) start pointers; in block mode NRUBMOUND(k) = k
  Array1<int> IDRUBMOUND;         // (C) rubble-mound cells
  Array1<float> RUBMOUNDDIA;      // (N) rock diameter d (m)
  Array1<float> RUBMOUNDPORO;     // (N) porosity n
  Array1<float> METHRUBMOUNDAB;   // (N) Forchheimer method code, held as a real
  Array1<float> RUBMOUNDA;        // (N) linear Forchheimer coefficient A (s/m)
  Array1<float> RUBMOUNDB;        // (N) quadratic Forchheimer coefficient B (s2/m2)
  Array1<float> RUBMOUNDBOTM;     // (N) base depth below the datum (m, down); block mode only
  // (NCELLSD) share of each cell's volume open to water: the porosity of the mound the
  // cell lies in, 1 elsewhere; made by STRUCT_INIT only when the grid holds mounds.
  Array1<float> PORECELL;

  // Rubble-mound block settings; a constant of 0 or less is not given.
  int IRUBMOUNDBLOCK = 0;         // 1 when the rubble mounds come from the block
  std::string RUBMOUNDFILE, RUBMOUNDPATH;
  std::string ROCKDIAMFILE, ROCKDIAMPATH;
  float ROCKDIAMCONST = 0.0f;
  std::string STRUCTPOROFILE, STRUCTPOROPATH;
  float STRUCTPOROCONST = 0.0f;
  std::string STRUCTBASEDFILE, STRUCTBASEDPATH;
  float STRUCTBASEDCONST = 0.0f;
  std::string STRUCTMETHFILE, STRUCTMETHPATH;
  float STRUCTMETHCONST = 0.0f;
  // Per cell (the active cells read from the datasets), used by the set-up only: mound
  // marks, rock diameter, porosity, base depth and Forchheimer method.
  Array1<float> PERMEABILITY, ROCKDIAM, STRUCTPORO, STRUCTBASED, STRUCTMETH;

  // ---- The water the structures moved in the last pressure-correction solve ----
  // Continuity takes each discharge linearised in the corrections of the cells it joins;
  // what the solve moved is that linearisation at the solved corrections, and it is what
  // the transported scalars carry, so that they keep their mass as the water does.
  // Discharges in m3/s, positive from the bay side to the sea side; allocated by
  // STRUCT_INIT for the kinds on the grid.
  Array2<float> QTGMOVED;         // (F, C) across face k of tide-gate cell j (its bay and sea faces; 0 elsewhere)
  Array2<float> QWEIRMOVED;       // (F, C) the same for the weir cells
  Array2<float> QCVMOVED;         // (N, 2) out of the bay end (1) and into the sea end (2) of each culvert
  // The assembly of that solve: P of the cells beside the structures (over every cell,
  // written at those cells only) and PP of each culvert end, which the row of the other
  // end takes as it stands.
  Array1<float> PASSEMBLY;        // (NCELLSD)
  Array2<float> PPCVASSEMBLY;     // (N, 2)
  bool MOVED_PENDING = false;     // an assembly waits for the discharges of its solve

  // Flow totals files "fort.107", "fort.207", "fort.108", "fort.208" started by this run.
  bool TOTALS_STARTED[4] = {false, false, false, false};

  // The card word that defined each kind (empty: not defined); a kind is defined once.
  std::string TIDEGATE_CARD, SCHEDULE_CARD, WEIR_CARD, CULVERT_CARD, RUBMOUND_CARD;
  // Where the cell ids of each kind were read ("Card CELLS in block WEIR_BEGIN, line 12
  // of bay.tavcards"), for the set-up's message about a cell that is not active.
  std::string TIDEGATE_CELLS_AT, WEIR_CELLS_AT, CULVERT_CELLS_AT, RUBMOUND_CELLS_AT;
  // Where the barrel widths (or radii) and heights of the culverts were read, for the
  // set-up's check of a barrel against the cells it joins.
  std::string CULVERT_WIDTH_AT, CULVERT_HEIGHT_AT;
};
