#pragma once

// How the window settles the addresses that several names share.

enum class TSettleMode {
  kAsk,    // the choose-entry dialog for each shared address
  kFirst,  // the first name offered, as `eptable build --pick first`
  kLast,   // the last name offered, as `eptable build --pick last`
  kFile,   // the names of a file, as `eptable build --prefer`; a name it does not settle is asked
};
