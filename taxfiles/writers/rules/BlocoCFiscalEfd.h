#pragma once
// Block C of the EFD ICMS/IPI file: the goods documents (C100 to C195, with the 0460
// observations and the retained ICMS-ST lines 1921/1923 they produce) and the fiscal printers
// (C400 to C490). Both feed the block E accumulators of the run state.
#include "BlocoEFiscalEfd.h"

#include <stdexcept>

namespace vk::efd {

// A writer of the inventory or printer data stopped on a row: the message names the data, the
// row and the item, then the cause. The run writes no file.
struct ErroDeImportacao : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The documents of tblB_C100 with their items (tblB_C170), in the set's order. Direct mode (the
// accounting export) writes the lines to the file; store mode keeps them in EFDCONSOLIDA under
// "Z" + the block C counter in 8 digits, for the driver to write after the 0460 lines. 0460
// lines are kept under "0460" (store mode only: the accounting export has closed block 0 when
// block C starts), retained ICMS-ST lines under "ST1921"/"ST1923" with their line number.
void LineC100_C170_C110Fc(vk::sped::EscritorEfd& e, EstadoFiscal& estado, bool direto);

// The fiscal printers, their Z reductions, partial totals and, with profile "A", the coupons and
// their items; one C490 per CST, CFOP and rate of each reduction. The C490 ICMS goes to the
// assessment (CFOP 5605 as a credit, the others as debits) and to the state's two totals.
void LineC400_405_460_470Fc(vk::sped::EscritorEfd& e, EstadoFiscal& estado);

} // namespace vk::efd
