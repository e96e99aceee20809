// The coupling cycle of a flow run with waves: the two wave levels on the flow cells,
// their advance at every steering time (inline wave runs) or dataset record (wave
// datasets), the wave fields of each step between them with the start-up ramp, and the
// wave fields brought in line with the depth and the wet cells of the step.
#pragma once

struct Model;

// Once per flow step while the waves are coupled, after the step's time and ramp have
// been advanced: a steering cycle when the flow time has passed the time of level 2
// (inline runs), or the next dataset record (wave datasets, 1e-6 s earlier); then the
// fields of the step, linear in time between the two levels (level 1 without time
// interpolation), the direction normalised, the roller variable on the cells, and the
// ramp (forcing times r, height times sqrt(r), period at least 1 s on the active cells).
void WAVE_EVAL(Model& m);

// The wave fields of the step after the wet/dry update: height capped at 0.88 of the
// depth, the wave length for the depth and current, height and forcing zero in dry
// cells, the linear and representative orbital velocities, the wave mass-flux velocity
// with the mass flux on, and the wetting record with sediment transport on.
void WAVE_WETDRY(Model& m);

// The start of a run with wave datasets: the wave fields of the flow cells, records 1
// and 2 of the five datasets as the two levels (record 2 a copy of record 1 when the
// datasets hold one record), the level times ordered against the start time, and the
// fields of the start with its ramp. A dataset without a record 1 stops the run naming
// its file and path.
void WAVE_DATASETS_INIT(Model& m);

// One run of the spectral wave model for the next steering time, with the diagnostic
// file held open: the stand-in of STEER_DEF::WAVE_RUN when one is set, else the model's
// own run.
void WAVE_RUN_ONCE(Model& m);

// Level 2 becomes level 1 for the eight level fields of every cell.
void WAVE_LEVEL_SHIFT(Model& m);
