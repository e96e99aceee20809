// Program entry: runs the model and turns a stopped run into a non-zero exit status.
#include <exception>
#include <iostream>

#include "main/tav_main.h"
#include "utilities/diag_lib.h"

int main(int argc, char** argv) {
  try {
    return tav_main(argc, argv);
  } catch (const RunStop& stop) {
    return stop.status();
  } catch (const std::exception& e) {
    std::cerr << " ERROR: " << e.what() << '\n';
    return 1;
  }
}
