/*
 * Turns a PNG reader's refusal into one counted error message, chosen by read.problem and filled
 * from the read result or the decoded picture.
 */
#include "run/png_refusal.h"

#include "run/errors.h"
#include "run/messages.h"

void refuse_png(RunState& st, const std::string& path, const PngRead& read, const DecodedPicture& picture)
{
    // With no default case, a compiler that checks enum switches can point out a new problem kind
    // that has no message here.
    switch (read.problem) {
        case PngProblem::NOT_PNG: report_message(st, MSG_PNG_NOT_PNG, {path}); break;
        case PngProblem::TRUNCATED: report_message(st, MSG_BMP_TRUNCATED, {path}); break;
        case PngProblem::BAD_HEADER: report_message(st, MSG_PNG_BAD_HEADER, {path, read.detail}); break;
        case PngProblem::DAMAGED: report_message(st, MSG_PNG_DAMAGED, {path, read.detail}); break;
        case PngProblem::SIXTEEN_BIT: report_message(st, MSG_PNG_16_BIT, {path}); break;
        case PngProblem::NOT_OPAQUE:
            report_message(st, MSG_PNG_NOT_OPAQUE, {path, std::to_string(read.x), std::to_string(read.y)});
            break;
        case PngProblem::INDEX_PAST_TABLE:
            // The position and index come from read, the table's length from picture, so the
            // caller must pass the picture that this same read filled in.
            report_message(st, MSG_INDEX_PAST_TABLE,
                           {path, std::to_string(read.x), std::to_string(read.y), std::to_string(read.index),
                            std::to_string(picture.table_entries)});
            break;
        case PngProblem::TOO_LARGE:
            report_message(st, MSG_PICTURE_SIZE, {path, std::to_string(picture.width), std::to_string(picture.height)});
            break;
        case PngProblem::NONE: break;
    }
}
