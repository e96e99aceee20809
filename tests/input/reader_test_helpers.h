// Shared pieces of the reader tests: a file written into a scratch directory, and a
// call that must stop the run, with the message block it wrote.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/test_support.h"

namespace reader_test {

struct Stop {
  bool stopped = false;
  int status = 0;      // exit status the program would end with
  std::string screen;  // the message block on the screen
  std::string diag;    // the same in the diagnostic file
};

template <class F>
Stop stop_of(F call) {
  CapturedMessages cap;
  Stop s;
  try {
    call();
  } catch (const RunStop& e) {
    s.stopped = true;
    s.status = e.status();
  }
  s.screen = cap.screen();
  s.diag = cap.diag_file();
  return s;
}

// Expects the call to stop the run with exit status 1 and every text in its message.
template <class F>
void expect_stop(F call, std::initializer_list<std::string> texts, const std::string& what) {
  const Stop s = stop_of(call);
  EXPECT_TRUE(s.stopped) << what;
  EXPECT_EQ(s.status, 1) << what;
  for (const auto& t : texts) {
    EXPECT_NE(s.screen.find(t), std::string::npos) << what << ": missing \"" << t << "\" in\n" << s.screen;
    EXPECT_NE(s.diag.find(t), std::string::npos) << what << ": missing \"" << t << "\" in the diagnostic file";
  }
}

inline std::filesystem::path text_file(const std::string& tag, const std::string& name, const std::string& text) {
  const std::filesystem::path p = scratch_dir(tag) / name;
  write_file(p, text);
  return p;
}

}  // namespace reader_test
