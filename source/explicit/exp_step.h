// The update routines of one explicit step, called by the drivers in their order.
//
// The flow step: face velocities from the discharges (0 where a face holds no water),
// the momentum update (Cartesian: level slope with density and pressure, waves, wind,
// Coriolis, advection and mixing, friction semi-implicit, rubble-mound faces; the
// stability checks come first), the outflow rule of dry cells, continuity with the depth floor and
// wet flags, the end-of-step copy, and the velocity derivatives and wall distance of
// the eddy viscosity. Telescoping grids: the advection and diffusion fluxes of the
// regular and transition faces (the larger cell's level interpolated by the gradient
// stencil across a size change), the momentum of both kinds of face (no Coriolis
// term), the outflow rule, continuity and the end-of-step copy. The other
// routines act on inputs of their own (water-level and flux strings, extrapolation
// lists, rainfall, culverts, set-up correction records, salinity, sediment): without
// their input they do nothing. Salinity is carried on both grid kinds
// (exp_salinity.cpp); the single-size Watanabe, Lund-VORK, "A-D" and cohesive
// sediment of Cartesian grids steps (exp_sedtrans.h); the multiple-size sediment step
// runs on both grid kinds (exp_sed_multi.h). A single-size formulation on a
// telescoping grid is refused at the end of the set-up (EXP_STEP_REFUSALS).
#pragma once

struct Model;

// The cells of a block of the loops that gather their neighbours' values first, into
// arrays of the block on the stack, and then run straight through the block, which the
// compiler takes several cells at a time.
constexpr int EXP_GATHER_BLOCK = 256;

// Stops the run, naming every input of the case whose explicit step is not built (a
// single-size sediment formulation on a telescoping grid, a cross-shore string).
// Nothing without such an input.
void EXP_STEP_REFUSALS(const Model& m);

// ---- Both grid kinds ----
// The checks before the momentum of a step: a level above 1000 m or no number stops the
// run naming the cell by its grid id; on refresh steps a time step above the stability
// limit of the shallow-water waves, or with advection above that of the momentum
// advection at the currents of the step, is warned of once each.
void EXP_STABILITY_CHECKS(Model& m);
void UPDATE_WSE_BC(Model& m);     // levels of the water-level strings
void UPDATE_WABC(Model& m);       // set-up correction along the water-level strings
void DERIVATIVEEXP(Model& m);     // velocity derivatives of the eddy viscosity
void DISWALLEXP(Model& m);        // wall distance of the mixing-length model
void RAIN_EVAP(Model& m);         // rainfall and evaporation
// Reads, at set-up, every record of the rainfall file the run will apply (one each time
// the rain clock passes an hour), so that a short file or an unreadable record stops
// the run before its first step, naming the file and the record.
void EXP_RAIN_RECORDS(Model& m);
void UPDATE_CULVERTS(Model& m);   // culvert discharges
// The discharge (m3/s, positive from end 1 to end 2) of a culvert of diameter d, invert
// z, length len and wall friction n between the levels eta1 and eta2 of its ends.
float EXP_CULVERT_FLOW(float eta1, float eta2, float d, float z, float len, float n);

// ---- Cartesian grids ----
void UPDATE_Q_BC(Model& m);
// After the outflow rule of dry cells (UPDATE_WETDRY calls it): the inflow of every flux
// string back on its faces, those of cells that start the step dry too, which the inflow
// wets; "River inflow onto dry cells" once for a string whose cells are all dry.
void UPDATE_Q_BC_INFLOW(Model& m);
void UPDATE_UV_FROM_QXQY(Model& m);
void UPDATE_Q_AND_U_EXTRAPOLATIONS(Model& m);
void UPDATE_MOMENTUM(Model& m);
void UPDATE_WETDRY(Model& m);
void UPDATE_WSE(Model& m);
void UPDATE_VARIABLES(Model& m);
void UPDATE_SEDTRANS(Model& m);   // single-size sediment; nothing unless a formulation is on
// Salinity, every step with salinity on: the discharge sums of the step and, when the
// salinity clock reaches "SALINITY_CALC_INTERVAL" (every step without the card), the
// diffusivities, the mean discharges over the clock's time, the boundary values and
// the update, after which sums and clock start again from 0.
void UPDATE_SALINITY(Model& m);
// The boundary salinity of every salinity string at its cells (the later string where
// two share a cell), then the upwind salt flux of every flux string into FUU or GVV of
// its cells.
void UPDATE_SALINITY_BC(Model& m);
// The conservative salinity update over the clock's interval (exp_conc_update.h), with
// diffusion by the smaller eddy viscosity of a face's two wet cells; the discharge sums
// of every cell are cleared.
void UPDATE_SALT_CONC(Model& m);
void SED_EXP(Model& m);           // multiple-size sediment step

// ---- Telescoping grids ----
void UPDATE_Q_BC_TEL(Model& m);
void UPDATE_Q_BC_INFLOW_TEL(Model& m);  // the same, called by UPDATE_WETDRY_TEL
void UPDATE_UV_FROM_QXQY_TEL(Model& m);
void UPDATE_Q_AND_U_EXTRAPOLATIONS_TEL(Model& m);
void UPDATE_WETDRY_TEL_PRE(Model& m);
void UPDATE_ADVECTION_TEL(Model& m);
void UPDATE_ADVECTION_TEL_REG(Model& m);
void UPDATE_MOMENTUM_TEL(Model& m);
void UPDATE_MOMENTUM_TEL_REG(Model& m);
void UPDATE_WETDRY_TEL(Model& m);
void UPDATE_WSE_TEL(Model& m);
void UPDATE_VARIABLES_TEL(Model& m);
// Salinity on telescoping grids, as on Cartesian ones with single-precision face sums.
void UPDATE_SALINITY_TEL(Model& m);
// The boundary salinity at the cells of every water-level string and at the ghost cells
// beyond the boundary faces of every string, which inflow carries in; the cells of a
// river are advanced by the update.
void UPDATE_SALINITY_BC_TEL(Model& m);
// The conservative update by advection alone (telescoping faces carry no diffusion).
void UPDATE_SALT_CONC_TEL(Model& m);
// The multiple-size sediment step on telescoping grids (exp_sed_multi.h).
void SED_EXP_TEL(Model& m);
