/*
 * Owns the single evolution record, made on the first start and dropped at the finish; its two
 * text callbacks discard what they receive.
 */
#include "watched_record.h"

#include <memory>

namespace {

std::unique_ptr<EvolutionRecord> record;

} // namespace

void StartWatchedRecord()
{
    if (!record)
        record = std::make_unique<EvolutionRecord>([](std::string_view) {}, [](std::string_view) {});
    record->Start();
}

void FinishWatchedRecord()
{
    if (record)
        record->Finish();
    record.reset();
}

const EvolutionRecord* WatchedRecord()
{
    return record.get();
}
