// Set-up of a flow run: defaults of every component, the card loop, the grid, the
// component initialisations, the settings summaries and the initial state.
#pragma once

#include <array>
#include <span>
#include <string>

#include "input/card_stream.h"

struct Model;

// One card reader of the card loop: true when it knew cards.CARDNAME and took its
// values from the card file.
struct CardReader {
  const char* name;
  bool (*read)(Model&, CardStream&);
};

// The card readers in the fixed order the card loop offers a card to them.
extern const std::array<CardReader, 20> PRESTART_CARD_READERS;

// The whole set-up, once per run, before the first time step. The initial state is
// the cold start (no hot-start reader exists yet); wetting and drying, the water level
// ETA, the old wet flags IWET1, the bed slopes and face values of the bed, the
// gradients and face values of the flow fields, the face fluxes of the initial
// velocities, bottom friction and eddy viscosity follow.
void PRESTART(Model& m);

// The card loop over the card file `file`: every record up to one whose first token
// begins with "END_PARAMETERS", or to the end of the file; comments ("!", "#", "*")
// and blank records are passed over (the records of CardRecords, which every other
// pass over the cards reads alike); each keyword is offered to the card readers in
// their fixed order and the first that knows it takes it; a keyword none knows is
// reported "<card> not found" on the screen and in the diagnostic file, and when it
// begins a block its lines up to the block's end are passed over. A card of the
// explicit card pass, and the lines after one of its lists up to the next card a
// reader knows, are held to the end of the loop: in an explicit run they are left
// unreported to that pass (CARD_LINE_HELD), in any other run reported then.
void PRESTART_CARD_LOOP(Model& m, const std::string& file,
                        std::span<const CardReader> readers = PRESTART_CARD_READERS);

// Offers the card to the readers in their order; the first that knows it takes it and
// the readers after it are not asked. True when one of them took it.
bool PRESTART_OFFER_CARD(Model& m, CardStream& cards, std::span<const CardReader> readers = PRESTART_CARD_READERS);
