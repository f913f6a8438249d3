// The probe search: a word looked up in a blank-separated list of the
// keyword names before the table is walked. The programs find keywords by
// the lookups of keywords.h, which are derived from the table; the tests, the
// fuzz targets and the benchmarks hold those to this search, so it lives in
// a library of its own that no program links.
#pragma once

#include <cstddef>
#include <string_view>

#include "tools/keyword_table.h"

namespace quillet {

/// " ABS ACS ... ZONE ": a blank, then every name followed by one blank; CALL
/// and CHAIN stand in it twice.
inline constexpr std::string_view keyword_list =
    " ABS ACS AND AREAD ARUN ASC ASN ATN BEEP BREAK CALL CHAIN CALL CHAIN CHR$ CLEAR CLOAD CLS"
    " COM$ CONSOLE CONT COLOR COS CSAVE CSIZE CURSOR DATA DEG DEGREE DEV$ DIM DMS DTE END ERL ERN"
    " ERROR EXP FEED FOR GCURSOR GLCURSOR GOSUB GOTO GPRINT GRAD GRAPH IF INKEY$ INPUT INSTAT INT"
    " LCURSOR LEFT$ LEN LET LF LINE LIST LLIST LN LOCK LOG LPRINT MEM MERGE MID$ NEW NEXT NOT OFF"
    " ON OPN OR OUTSTAT PAUSE PEEK PEEK# PI POINT POKE POKE# PRINT PROTOCOL RADIAN RANDOM READ REM"
    " RESTORE RETURN RIGHT$ RINKEY$ RLINE RMT RND ROTATE RUN SETCOM SETDEV SGN SIN SORGN SPACE$ SQR"
    " STATUS STEP STOP STR$ TAB TAN TERMINAL TEST TEXT THEN TIME TO TRANSMIT TROFF TRON UNLOCK"
    " USING VAL WAIT ZONE ";
static_assert(keyword_list.size() == 662, "the probe list is 653 characters plus \" PROTOCOL\"");

// istoken refuses longer words before it searches: no probe of more than
// 13 characters plus two blanks and the terminator has to fit its buffer.
inline constexpr std::size_t longest_probe_word = 13;

/// The code of the table entry equal to `word`, compared exactly, or 0.
TokenCode tokensuche(std::string_view word);

/// The same answer as tokensuche, but asked of keyword_list first so that a
/// word that is no keyword costs one substring search and no table walk.
TokenCode istoken(std::string_view word);

}  // namespace quillet
