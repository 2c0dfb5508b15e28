/*
 * Fills in the build's ranking mode and the advert position names, whose order matters: kExpress
 * picks "express" by index 3.
 */
#include "shell/const.h"

#ifndef TRIPLEHEAP_RANK_MODE_ID
#error "TRIPLEHEAP_RANK_MODE_ID is set by the build"
#endif

Const::Const() : modeId(TRIPLEHEAP_RANK_MODE_ID), AdList{"banner", "game_chapin", "game_video", "express"} {}
