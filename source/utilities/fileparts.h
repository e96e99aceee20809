// File-name and string tools.
//
// Names are plain strings; trailing blanks never count. Both "\" and "/" separate
// directories wherever a name is split, so card files written on either system read
// alike; a directory keeps its closing separator, so a file name is formed by
// appending to it.
#pragma once

#include <string>
#include <string_view>

// Splits a file name into directory (with its closing separator), base name and
// extension (after the last full stop of the base name, without the stop).
void FILEPARTS(std::string_view astr, std::string& path, std::string& name, std::string& ext);
std::string FILEPATH(std::string_view astr);
std::string FILEEXT(std::string_view astr);

void UPPERCASE(std::string& s);          // a-z to A-Z, every other byte unchanged
void LOWERCASE(std::string& s);          // A-Z to a-z, every other byte unchanged
std::string upper(std::string_view s);   // copies
std::string lower(std::string_view s);
void REMOVE_UNDERSCORES(std::string& s); // each underscore becomes a blank
int TRIMSPACE(std::string_view s);       // length without trailing blanks
std::string rtrim(std::string_view s);   // without trailing blanks
std::string trim(std::string_view s);    // without leading and trailing blanks and tabs
void REMOVEQUOTES(std::string& s);       // the text between the first pair of double quotes
void DELETE_FILE(const std::string& name);
bool file_exists(const std::string& name);

// A file name with its directory separators turned into "/" for opening.
std::string native_path(const std::string& name);

// What a name stands for on the disk, so that two names of one file compare equal: an
// existing file by its device and inode (a link counts as its target), a file not there
// yet by its absolute path with its directories' links resolved, "." and ".." taken
// out (a dangling link by the path it points to).
std::string FILE_IDENTITY(const std::string& name);
bool SAME_FILE(const std::string& a, const std::string& b);
