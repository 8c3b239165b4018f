#pragma once
// The pages of the supplier report at 135 columns: the list of four lines a supplier, the card
// of thirteen lines (three a page) and the sheet of 21 text cells.
#include <reports/people/rules/ConsultaFornecedores.h>

#include <vector>

namespace vk::relatorios {
class Molde;
}

namespace vk::relatorios::cadastros {

void imprimeListaFornecedores(Molde& m, const std::vector<Fornecedor>& fornecedores);
void imprimeFichasFornecedores(Molde& m, const std::vector<Fornecedor>& fornecedores);
void planilhaFornecedores(Molde& m, const std::vector<Fornecedor>& fornecedores);

} // namespace vk::relatorios::cadastros
