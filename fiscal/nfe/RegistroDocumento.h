#pragma once
// The document record lives in core/rules (no widgets); this name is kept for the callers that
// still include it here.
#include <core/rules/RegistroDocumento.h>
