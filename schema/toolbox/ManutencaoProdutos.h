#pragma once
// Toolbox jobs that repair product and register data in bulk: sale prices brought back from the
// price history, inactive products without movement removed, sale prices rounded to two
// decimals, composite sheets re-costed, the tax codes of a department's products set, a
// department retired, and accents taken out of customer names.
//
// Every job runs as TarefaManutencao says (the bar given is its progress bar) and answers true
// when its work was committed; false when the question was declined (nothing written, no
// message) or when it failed (rolled back, and the failure shown).
#include <QString>

class QLabel;
class QProgressBar;

namespace vk::toolbox {

// "Reverter processo de valor de venda": products priced 0 take the price of their newest
// price-history row (its new price, else its old one). No question.
bool ReverterValorVenda(QProgressBar* barra = nullptr);

// "Eliminar produtos inativos sem movimento": inactive products that no purchase, coupon,
// package, invoice, service order or prescription names are deleted.
bool EliminarInativosSemMovimento(QProgressBar* barra = nullptr);

// "Aplicar Round( 2 dec ) nos valores de venda": the four sale prices rounded to 2 decimals
// (rule on 5), only when sale prices are configured with 2 decimals (edtMerDecVenda).
bool ArredondaValoresVenda(QProgressBar* barra = nullptr);

// "Ajustar Produtos Compostos": each composite sheet line takes its component's cost, its line
// total (quantity x cost) and the composite its sheet's total as commission base value VLR_COM.
bool AjustaProdutosCompostos(QProgressBar* barra = nullptr);

// "Ajustar departamento": the department's products take the chosen fiscal-printer rate code and
// PIS/COFINS and ICMS profiles. No closing message.
bool AjustaDepartamento(int codDep, const QString& nomeDep, const QString& codProg, int codTribPc, int codTribIcm);
// "Deixar inativo": the department's products are left without department and its row deleted.
bool DeixaInativoDepartamento(int codDep, const QString& nomeDep);

// "Tira acento do nome de clientes": customer names (receivables database) without accents; the
// customer's code is shown in `rotulo` meanwhile. No closing message.
bool TiraAcentoClientes(QLabel* rotulo = nullptr, QProgressBar* barra = nullptr);

// "Veiculos padox - BD Vorlen": every row of the older version's "Veiculos.db" (alias "Modulos",
// see TabelaParadox.h) updates or adds its customer vehicle in VEICULOS_CLI; ends with "OK ".
bool VeiculosParadox(QProgressBar* barra = nullptr);
// The plate as the current register keeps it: its first three characters followed by the first
// four digits of its digits ("ABC-1234" -> "ABC1234").
QString placaVeiculo(const QString& placa);

} // namespace vk::toolbox
