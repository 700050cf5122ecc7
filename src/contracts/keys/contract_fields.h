// Field extractors: one key part taken out of a row or key of any contract
// table that carries it, chosen by file number. Each returns its own run-wide
// buffer (the date extractors a number); a file number an extractor does not
// know pops up "File not defined" with the extractor's name and gives blanks
// (0 for the dates). File 112 may be given for a shorter key of 107, 110 or
// 111, whose parts lie at the same places.
#pragma once

const char* ExtractContract(const char* row, int file);
// The "2" forms read the usage-reading key of rbacchg.m, passed as the text.
const char* Extract2Contract(const char* key, int file);
const char* ExtractCoverageContract(const char* row, int file);
const char* ExtractCoverageGroup(const char* row, int file);
const char* Extract2CoverageGroup(const char* key, int file);
const char* ExtractUser(const char* row, int file);
const char* Extract2User(const char* key, int file);
const char* ExtractActivity(const char* row, int file);
const char* ExtractCharge(const char* row, int file);
// File -1: a text of a category followed by its date (ExtractPriceCatAndDate).
const char* ExtractPriceCat(const char* row, int file);
long ExtractPriceCatDate(const char* row, int file);
long ExtractEffectiveDate(const char* row, int file);
const char* ExtractPriceCatAndDate(const char* row, int file);
const char* ExtractPriceBand(const char* row, int file);
const char* ExtractSystem(const char* row, int file);
const char* Extract2System(const char* key, int file);
const char* ExtractComponent(const char* row, int file);
const char* Extract2Component(const char* key, int file);
const char* ExtractEquipComponent(const char* row, int file);
// File 148: the model-and-serial text of the row (offset 33), not the row.
const char* ExtractSerial(const char* row, int file);
const char* ExtractUsageSequence(const char* row, int file);
const char* Extract2UsageSequence(const char* key, int file);
const char* ExtractWarnSequence(const char* row, int file);
const char* ExtractChargeRunId(const char* row, int file);
const char* ExtractItemSequence(const char* row, int file);
const char* ExtractMeterCardNumber(const char* row, int file);
const char* ExtractActualNumber(const char* row, int file);
// File 148: the model-and-serial text of the row (offset 33), not the row.
const char* ExtractModel(const char* row, int file);
const char* ExtractUsageType(const char* row, int file);
const char* Extract2UsageType(const char* key, int file);
const char* ExtractComponentHistorySequence(const char* row, int file);
const char* ExtractGLSetCode(const char* row, int file);
const char* ExtractIncreaseRunId(const char* row, int file);
