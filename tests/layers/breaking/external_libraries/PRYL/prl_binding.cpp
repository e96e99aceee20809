#include "input/card_stream.h"
