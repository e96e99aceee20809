// File-name and string tools.
#include "utilities/fileparts.h"

#include <cstdio>
#include <filesystem>
#include <sys/stat.h>

// Cuts, converts and compares file names held as plain strings. TRIMSPACE gives the end at which
// rtrim, FILEPARTS and the case and underscore changes stop. FILEPARTS leaves separators as
// written, while names on their way to the system pass through native_path. SAME_FILE rests on
// FILE_IDENTITY, which looks at the disk when called, so its answer can change once a file is made
// or removed.
int TRIMSPACE(std::string_view s) {
  std::size_t n = s.size();
  while (n > 0 && s[n - 1] == ' ') --n;
  return static_cast<int>(n);
}

std::string rtrim(std::string_view s) { return std::string(s.substr(0, static_cast<std::size_t>(TRIMSPACE(s)))); }

std::string trim(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  return std::string(s.substr(b, e - b));
}

// astr must not view path, name or ext, since path is overwritten before the other parts are cut
// from astr. "a\b/c.tar.gz" gives "a\b/", "c.tar" and "gz".
void FILEPARTS(std::string_view astr, std::string& path, std::string& name, std::string& ext) {
  const std::size_t n = static_cast<std::size_t>(TRIMSPACE(astr));
  std::size_t s = 0;  // position (1-based) of the last separator, 0 for none
  for (std::size_t i = n; i >= 1; --i)
    if (astr[i - 1] == '\\' || astr[i - 1] == '/') {
      s = i;
      break;
    }
  path.assign(astr.substr(0, s));
  std::size_t d = 0;
  // The scan ends just after the separator, so a stop in a directory starts no extension:
  // "run.1/out" leaves ext empty.
  for (std::size_t i = n; i >= s + 1; --i)
    if (astr[i - 1] == '.') {
      d = i;
      break;
    }
  if (d > 0) {
    ext.assign(astr.substr(d, n - d));
    name.assign(astr.substr(s, d - 1 - s));
  } else {
    ext.clear();
    name.assign(astr.substr(s, n - s));
  }
}

std::string FILEPATH(std::string_view astr) {
  std::string p, n, e;
  FILEPARTS(astr, p, n, e);
  return p;
}

std::string FILEEXT(std::string_view astr) {
  std::string p, n, e;
  FILEPARTS(astr, p, n, e);
  return e;
}

void UPPERCASE(std::string& s) {
  const std::size_t n = static_cast<std::size_t>(TRIMSPACE(s));
  for (std::size_t i = 0; i < n; ++i)
    if (s[i] >= 'a' && s[i] <= 'z') s[i] = static_cast<char>(s[i] - 'a' + 'A');
}

void LOWERCASE(std::string& s) {
  const std::size_t n = static_cast<std::size_t>(TRIMSPACE(s));
  for (std::size_t i = 0; i < n; ++i)
    if (s[i] >= 'A' && s[i] <= 'Z') s[i] = static_cast<char>(s[i] - 'A' + 'a');
}

std::string upper(std::string_view s) {
  std::string t(s);
  UPPERCASE(t);
  return t;
}

std::string lower(std::string_view s) {
  std::string t(s);
  LOWERCASE(t);
  return t;
}

void REMOVE_UNDERSCORES(std::string& s) {
  const std::size_t n = static_cast<std::size_t>(TRIMSPACE(s));
  for (std::size_t i = 0; i < n; ++i)
    if (s[i] == '_') s[i] = ' ';
}

// With fewer than two quotes the string stays as it is; otherwise the text outside the pair is
// dropped too.
void REMOVEQUOTES(std::string& s) {
  const std::size_t a = s.find('"');
  if (a == std::string::npos) return;
  const std::size_t b = s.find('"', a + 1);
  if (b == std::string::npos) return;
  s = s.substr(a + 1, b - a - 1);
}

bool file_exists(const std::string& name) {
  struct stat st {};
  return !name.empty() && ::stat(native_path(name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The test for a regular file keeps std::remove from taking an empty directory. A removal that
// fails is not reported.
void DELETE_FILE(const std::string& name) {
  if (file_exists(name)) std::remove(native_path(name).c_str());
}

std::string native_path(const std::string& name) {
  std::string s = name;
  for (char& c : s)
    if (c == '\\') c = '/';
  return s;
}

// The prefixes "inode" and "path" keep the two kinds of identity from matching each other.
std::string FILE_IDENTITY(const std::string& name) {
  if (trim(name).empty()) return "";
  namespace fs = std::filesystem;
  const std::string native = native_path(name);
  struct stat st;
  if (::stat(native.c_str(), &st) == 0)
    return "inode " + std::to_string(static_cast<unsigned long long>(st.st_dev)) + " " +
           std::to_string(static_cast<unsigned long long>(st.st_ino));
  // Not there (or not reachable): the path it will be made at. A link whose target is
  // missing makes its target.
  std::error_code ec;
  fs::path p = fs::absolute(fs::path(native), ec);
  if (ec) p = fs::path(native);
  // The bound ends a ring of links; a path that is no link, or is not there, ends the loop sooner.
  for (int hops = 0; hops < 40; ++hops) {
    const fs::file_status s = fs::symlink_status(p, ec);
    if (ec || !fs::is_symlink(s)) break;
    const fs::path target = fs::read_symlink(p, ec);
    if (ec) break;
    // A relative target counts from the link's own directory: /d/a pointing to b/c becomes /d/b/c.
    p = target.is_absolute() ? target : p.parent_path() / target;
  }
  const fs::path w = fs::weakly_canonical(p, ec);
  return "path " + (ec ? p.lexically_normal() : w.lexically_normal()).string();
}

bool SAME_FILE(const std::string& a, const std::string& b) {
  const std::string ia = FILE_IDENTITY(a);
  // Two blank names both have an empty identity and do not count as one file.
  return !ia.empty() && ia == FILE_IDENTITY(b);
}
