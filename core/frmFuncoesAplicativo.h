#pragma once
// The business library lives in core/negocio (no widgets); this name is kept for the callers that
// still include it here.
#include <core/negocio/frmFuncoesAplicativo.h>
