#pragma once

// Everything of comCon in one include: the parameter image and shared state,
// channel addressing and messages, and the shared UI texts.

#include "core/comcon_convert.h"
#include "core/comcon_image.h"
#include "core/comcon_state.h"
#include "core/comcon_text.h"
#include "core/comcon_types.h"
