// The model's run from the command line; returns the exit status of a run that ends
// normally (a stopped run leaves through RunStop).
#pragma once

int tav_main(int argc, char** argv);
