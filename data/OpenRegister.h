#pragma once

#include "data/Connection.h"

#include <memory>

namespace zorv {

struct DatabaseSettings;

// The register the settings name, on its engine: the encrypted file (with every check of
// RegisterFile) or the server, refused when its layout is not the one this program
// needs. Throws DbError with the reason (the server's own text when it refused).
std::unique_ptr<Connection> openRegister(const DatabaseSettings& settings);

} // namespace zorv
