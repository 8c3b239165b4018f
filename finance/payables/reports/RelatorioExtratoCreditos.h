#pragma once
// "Extrato de créditos de fornecedores": for a period, each selected payee's supplier credits —
// the balance before the period, each credit granted ("Lancamento", +) and each use of credit in
// a payment ("Pagamento", -) in date order, and the balance at the end ("Saldo até a data"). A
// payee without movements in the period is left out. The options are checked by the form first;
// every typed value is bound.
#include "MoldeRelatorioPagar.h"

#include <QDate>

#include <optional>

class QProgressBar;
class TdtmAplicativo;
class TfrmRdp;

namespace vk::pagar::relatorio {

struct OpcoesExtratoCreditos {
    bool ordemCodigo = false;
    std::optional<int> codigo;
    std::optional<QString> nome;
    std::optional<QString> cidade;
    std::optional<Cadastro> cadastro;
    QDate inicio, fim;
};

void imprimeExtratoCreditos(TfrmRdp& r, TdtmAplicativo& aplicativo, const OpcoesExtratoCreditos& o, QProgressBar* progresso = nullptr,
                            const QDate& hoje = QDate::currentDate());

} // namespace vk::pagar::relatorio
