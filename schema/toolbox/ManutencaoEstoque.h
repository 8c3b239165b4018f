#pragma once
// Toolbox jobs that correct stock figures: the two stocks exchanged, the stock log rebuilt from
// the stocks or the stocks from the log, stock per company started, purchase lots for the stock
// no lot covers, and the code generators reset on an empty installation.
//
// Every job runs as TarefaManutencao says (the bar given is its progress bar) and answers true
// when its work was committed; false when a question was declined or the maintenance password
// refused (nothing written, no message), or when it failed (rolled back, and the failure shown).
#include <QString>

#include <platform/db/Decimal.h>

class QProgressBar;

namespace vk::toolbox {

// What the stock log says a product holds: the quantities of its "+" rows minus those of its "-"
// rows (0 without rows).
vk::Decimal saldoLogEstoque(int codigo);

// "Cruzamento do estoque X estoque 2".
bool CruzamentoEstoque(QProgressBar* barra = nullptr);
// "Ajusta log do estoque - inicial": the log replaced by one row per product with stock.
bool AjustaLogEstoqueInicial(QProgressBar* barra = nullptr);
// "Ajustar o estoque deste produto com o do LOG"; `codigo` is the text of the code edit.
bool AjustaEstoqueProdutoPeloLog(const QString& codigo);
// "Ajustar os estoques de todos os produto com o do LOG" (maintenance password).
bool AjustaEstoquesPeloLog(QProgressBar* barra = nullptr);
// "Ajustar o estoque do LOG com os do produtos" (maintenance password).
bool AjustaLogPelosEstoques(QProgressBar* barra = nullptr);
// "Iniciar estoque multi empresa"; `empresa` is the text of the company code edit.
bool IniciaEstoqueMultiEmpresa(const QString& empresa, QProgressBar* barra = nullptr);
// "Lancar Lotes de compra".
bool LancaLotesCompra(QProgressBar* barra = nullptr);

// "Zerar gerador  de códigos dos cadastros", for empty databases only: the generators of the
// main and receivables databases set to 1 (the next code handed out is 2), except those whose
// register already holds rows, which stay as they are and are named in the closing message.
// A generator the database lacks is skipped. Nothing changes when the job fails.
bool ZeraGeradores();

} // namespace vk::toolbox
