// Tables of the suspended-load correction factor (the block BETA of SED_DEF).
//
// BS_INIT sets the roughness axis and the axis of the selected profile (IBTKMETHOD 1
// exponential, 2 Rouse). The table constants themselves are not in this version of
// the model: the look-ups stop the run while BETAS_TABLE is empty, so nothing reads a
// factor that was never given.
#pragma once

struct Model;

void BS_INIT(Model& m);
// Bilinear look-up of beta_s at roughness a and profile parameter v (phi or R); the
// cell is the edge interval of an axis for positions outside it.
float BSLOGEXP_TABLE(const Model& m, float a, float phi);
float BSLOGROUSE_TABLE(const Model& m, float a, float r);
