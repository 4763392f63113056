/*
 * Declares a two-int value type, zeroed by default, a kind enum, and forward-declares CSpare.
 */
#pragma once

struct CSpare;

enum class CThingKind { Plain, Boxed };

struct CThing {
    int value = 0;
    int spare = 0;
};
