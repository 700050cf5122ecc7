// The switches that turn extension tables on: feature switches, switches over
// system keys, features asked directly and system keys that must hold "YES".
#pragma once

#include <cstdint>

enum class FxSwitch : std::uint8_t {
  none,    // no condition
  always,  // always on
  BMProjectPosting,
  LegalPaperIndia,
  LegalPaperMode,
  LocalBankFormat,
  MasterOrDA0651,
  NarrativeType079InUse,
  OPPartRelease,
  PLABCAnalysis,
  ProjectDA0567,  // the feature asked directly of UsingProject
  ProjectDA0589,  // the feature asked directly of UsingProject
  ProjectDA0596,  // the feature asked directly of UsingProject
  ProjectDA0609,  // the feature asked directly of UsingProject
  ProjectDA0611,  // the feature asked directly of UsingProject
  RBInstalled,
  StLifoFifoWithDA0545Or0405,  // "STLIFOFIFO" set, and UsingDA0545 or UsingDA0405
  SysKeyCK_INSTAL,  // the system key holds exactly "YES"
  SysKeyFACENTURY,  // the system key holds exactly "YES"
  SysKeyIE_INSTAL,  // the system key holds exactly "YES"
  SysKeyNLVATLINES,  // the system key holds exactly "YES"
  SysKeyWP_INSTAL,  // the system key holds exactly "YES"
  UsingDA0167,
  UsingDA0199,
  UsingDA0235,
  UsingDA0236,
  UsingDA0237,
  UsingDA0238,
  UsingDA0263,
  UsingDA0331,
  UsingDA0361,
  UsingDA0370,
  UsingDA0370And0361,
  UsingDA0398,
  UsingDA0403,
  UsingDA0405,
  UsingDA0408,
  UsingDA0417,
  UsingDA0417And0477,
  UsingDA0431,
  UsingDA0432,
  UsingDA0460,
  UsingDA0467,
  UsingDA0476,
  UsingDA0481,
  UsingDA0483,
  UsingDA0501,
  UsingDA0512,
  UsingDA0515,
  UsingDA0525,
  UsingDA0526,
  UsingDA0533,
  UsingDA0534,
  UsingDA0534Alias,
  UsingDA0537,
  UsingDA0543,
  UsingDA0545,
  UsingDA0551Alias,
  UsingDA0552,
  UsingDA0554,
  UsingDA0558,
  UsingDA0569,
  UsingDA0582,
  UsingDA0585,
  UsingDA0588,
  UsingDA0594,
  UsingDA0615,
  UsingDA0616,
  UsingDA0617,
  UsingDA0650,
  UsingDA0654,
  UsingDA0658,
  UsingDA0659,
  UsingDA0659And0813,
  UsingDA0659And0814,
  UsingDA0674,
  UsingDA0675,
  UsingDA0682,
  UsingDA0687,
  UsingDA0688,
  UsingDA0689,
  UsingDA0690,
  UsingDA0702,
  UsingDA0715,
  UsingDA0720,
  UsingDA0740,
  UsingDA0746And0820,
  UsingDA0766,
  UsingDA0769,
  UsingDA0789,
  UsingDA0820,
  UsingDA0838Or0789,
  UsingDA0848,
  UsingDA0930,
  UsingDA0940,
  UsingDA0995,
  WSProjectPosting,};
