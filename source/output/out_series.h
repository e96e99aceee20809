// The output series of a run in the folder of earlier runs: which line of runs wrote
// each output file, the records a continued run keeps of them and where each series'
// last record is read.
//
// A line of runs is a run and the runs continued from its hot starts (and from theirs):
// they carry the mark of the run that began the line (HOT_DEF::RUN_ID; none for the line
// of an earlier version, which marked nothing). A PRYL output carries the mark of its
// line in its root (OUT_PRYL_RUN). A text output, whose layout has no room for it, has
// the mark recorded beside it in "TAV_RUNS.txt" of its directory: a line per text output
// that a run of this system wrote there, its name and the mark, which every run writes
// for its text outputs at set-up, before it touches any of them (a file other programs
// and earlier versions write is recorded by no one, and is of no known line).
//
// A run continued from a hot start at time T goes on with the outputs of its line: every
// series keeps its records up to T (within the tolerance of its file), the later ones
// giving way to the run's own (OUT_KEEP_RECORDS_UP_TO, said once with the files and
// times), and each goes on from its own last record: at its start the run writes a
// record of T only into a series that holds none.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

struct Model;

// The kinds of output series files and their records.
enum class OutSeriesKind {
  PRYL,             // PRYL file: every dataset's time steps
  QEL_SUPER,        // QEL super file: its "DATA" lines name the dataset files of the set
  QEL_DATASET,      // QEL dataset file: "TS" blocks
  TECPLOT_HISTORY,  // Tecplot history: zones, each with its header lines
  OBSERVATION,      // observation cells: one line per cell row, headers "% time(hrs)"
  OBS_PROFILE,      // velocity profiles of the observation cells: a line per cell, times to 1e-3 hrs
  SAVE_POINT,       // save point variable: records after the series' begin line
  SAVE_POINT_INDEX, // the save-point index (no records; its line of runs only)
  DREDGE,           // dredging series: a header line, one line per update
  STRUCT_TOTALS,    // structure flow totals: "time discharge" lines
  TIME_SERIES,      // time-series file of the nesting: two header lines, then records (s)
  WAVE_TEXT,        // text file of the wave model: blocks stamped by spectrum (its line of runs only)
};

// The first line (its beginning) of the text files of each kind.
inline constexpr const char* OUT_QEL_SUPER_SIGNATURE = "SUPER";
inline constexpr const char* OUT_QEL_DATASET_SIGNATURE = "DATASET";
inline constexpr const char* OUT_QEL_XY_SIGNATURE = "SCAT2D";
inline constexpr const char* OUT_TECPLOT_SIGNATURE = " title=";
inline constexpr const char* OUT_OBS_SIGNATURE = "% time(hrs)";
inline constexpr const char* OUT_SAVEPT_SIGNATURE = "SAVE_POINT_OUTPUT";
inline constexpr const char* OUT_SAVEPT_INDEX_SIGNATURE = "TAV_FLOW_SAVE_PTS_FILENAMES";
inline constexpr const char* OUT_TSD_SIGNATURE = "TIME_SERIES";

// One output series file of the run: its name, kind, the lines of one record (save
// points and time series of many values) and the first line a file of its kind begins
// with (none for PRYL files and the structure totals, which are checked otherwise).
struct OUT_SERIES_FILE {
  OUT_SERIES_FILE(std::string name, OutSeriesKind k, int lines = 1, std::string first = "")
      : file(std::move(name)), kind(k), record_lines(lines), signature(std::move(first)) {}
  std::string file;
  OutSeriesKind kind;
  int record_lines;
  std::string signature;
  // A PRYL file keeps its records up to this time (hrs) too when the run goes on from an
  // earlier hot start: records past the hot start that the run cannot write again (-1:
  // none).
  double keep_to = -1.0;
};

// The record of the text outputs of the directory of `file`.
std::string OUT_RUN_RECORD_FILE(const std::string& file);

// The mark of the line of runs that wrote an existing output file: that of a PRYL file
// ("" for a file without one, "?" for a mark that cannot be read), the one recorded for
// a text output; none for a text output the record does not name.
std::optional<std::string> OUT_SERIES_LINE(const OUT_SERIES_FILE& f);

// Before any of them is touched: every existing file among `files` (and the records of
// the text outputs' directories) must be no input of the run and a file of its kind;
// otherwise the run stops naming the file, which is left as it is. The set-up checks
// the QEL datasets beside the super file with the run's other outputs.
void OUT_CHECK_SERIES_FILES(const Model& m, const std::vector<OUT_SERIES_FILE>& files);

// Enters the run's text outputs in the records of their directories with its mark,
// replacing what the records held for them. A record file that is an input of the run,
// or is there and not a record, stops the run.
void OUT_RECORD_TEXT_OUTPUTS(const Model& m, const std::vector<OUT_SERIES_FILE>& files);

// The time (hrs) of the last record of a text series, -1 when it holds none.
double OUT_SERIES_LAST_TIME(const OUT_SERIES_FILE& f);

// Two record times (hrs) closer than this are one output time: they agree at the
// precision their file writes them (the decimals or significant digits of its format,
// and the single precision of the clock the writers take), or within a third of the
// step (the files store the times of step ends). A series writes once a step at the
// most, so the tolerance stays under half a step: two output times are never one.
double OUT_SERIES_TOLERANCE(const Model& m, OutSeriesKind kind, double hours);

// The dataset files a QEL super file lists: the file of each "DATA" line, which lies
// beside the super file (its writers put the set in one folder), whatever folder the
// run that listed it was started from.
std::vector<std::string> OUT_QEL_SUPER_DATASETS(const std::string& super);

// Keeps of every existing file its records up to `hours` (a PRYL file up to its keep_to
// when later): the later ones are dropped, each file rewritten beside itself and renamed
// over the old one once complete. One message names the files and the times dropped.
// A file that is an input of the run, or not a file of its kind, stops the run and is
// left as it is. The datasets of a QEL set are not cut with its super file: the writer
// of each cuts it at its first write of the run (QEL_DATASET), so that a dataset the run
// no longer writes is left as it is, as every other series the run does not write.
void OUT_KEEP_RECORDS_UP_TO(Model& m, const std::vector<OUT_SERIES_FILE>& files, double hours);
