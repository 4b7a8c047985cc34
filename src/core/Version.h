#pragma once
// The program's version, set by the build in one generated source so that
// a new version recompiles one file, not every target.

namespace zemlo {

const char* ZemloVersion();

} // namespace zemlo
