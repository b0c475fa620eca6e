#pragma once

// Everything of comCon in one include: the parameter image and shared state,
// channel addressing, control messages and their gate, wire codes, frames
// and records, peer registries, value conversions and the shared UI texts.

#include "core/channel_layout.h"
#include "core/comcon_codes.h"
#include "core/comcon_convert.h"
#include "core/comcon_dsp.h"
#include "core/comcon_dsp_state.h"
#include "core/comcon_dump.h"
#include "core/comcon_expansion.h"
#include "core/comcon_frames.h"
#include "core/comcon_gate.h"
#include "core/comcon_image.h"
#include "core/comcon_names.h"
#include "core/comcon_peer_records.h"
#include "core/comcon_peers.h"
#include "core/comcon_reader.h"
#include "core/comcon_records.h"
#include "core/comcon_sends.h"
#include "core/comcon_state.h"
#include "core/comcon_text.h"
#include "core/comcon_types.h"
