#pragma once

#include <ostream>
#include <string>

#include "table/build_view.h"

namespace ept {

/// What a build shows on the command line: the information and the summary as text lines.
class TCliBuildView : public TBuildView {
 public:
  /// Reports go to `out` unless `quiet`.
  TCliBuildView(std::ostream& out, bool quiet) : out_(out), quiet_(quiet) {}

  void ShowInformation(const std::string& text) override;
  void ShowBuildSummary(const TBuildSummary& summary) override;

 private:
  std::ostream& out_;
  bool quiet_;
};

}  // namespace ept
