// The formats rngcmp quality writes its report in, one source file each
// (quality_text.cpp, quality_csv.cpp, ...), as compare's formats. Lines end
// with LF; a report stopped by Ctrl-C is marked interrupted in every format.
#pragma once

#include <string>

#include "cli/export/exports.hpp"
#include "cli/quality_report.hpp"

namespace cli {

// Sections for a terminal of 80 columns: the verdicts, then per generator
// its period, values, low bits and spectral test, then the battery.
std::string quality_text(const QualityReport& report);
// One long table, generator,section,figure,key,value, one figure a row.
std::string quality_csv(const QualityReport& report);
// One object: the options, per generator every figure (exact integers as
// JSON integers), and the battery.
std::string quality_json(const QualityReport& report);
// Tables ready to paste.
std::string quality_markdown(const QualityReport& report);
// The figures of merit as bars, the pairs in a small square with the lattice
// lines, and the battery as a grid of verdicts, each a colour-blind-safe
// colour and a symbol, with every generator's counts.
std::string quality_svg(const QualityReport& report);

std::string export_quality(ExportFormat format, const QualityReport& report);

}  // namespace cli
