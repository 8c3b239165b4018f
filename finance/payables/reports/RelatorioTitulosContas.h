#pragma once
// "Títulos de contas a pagar": the statement of the payees — for each payee (or chart account)
// its active parcels ("Ativa", still open) and its paid parcels ("Baixada"), the group's active
// and paid totals, and the sum of all active parcels. Printed only. The options are checked by
// the form first; every typed value is bound.
#include "MoldeRelatorioPagar.h"

#include <QDate>

#include <optional>

class QProgressBar;
class TdtmAplicativo;
class TdtmCaixaVKQ;
class TfrmFuncoesAplicativo;
class TfrmRdp;

namespace vk::pagar::relatorio {

struct OpcoesTitulosContas {
    bool porPlano = false;                    // "Relatório p/ Plano de conta"
    bool ordemCodigo = false;
    std::optional<int> codigo;
    std::optional<QString> nome;
    std::optional<QString> cidade;
    std::optional<Cadastro> cadastro;
    std::optional<QString> numeroTitulo;      // prefix
    std::optional<std::pair<QDate, QDate>> emissao;
    std::optional<bool> somenteAtivos;        // "Situação": true "Ativo", false paid only
    std::optional<bool> boletoRecebido;
    std::optional<vk::Decimal> valorIgual;    // VLR_PAR
    std::optional<int> empresa;
    std::optional<std::pair<QDate, QDate>> vencimento;
    std::optional<Competencia> competencia;
};

// Throws vk::core::ConversionError before the report opens when, by chart of accounts, a
// PLANO_CONTA is not made of whole numbers.
void imprimeTitulosContas(TfrmRdp& r, TdtmAplicativo& aplicativo, TdtmCaixaVKQ* caixa, TfrmFuncoesAplicativo& funcoes,
                          const OpcoesTitulosContas& o, QProgressBar* progresso = nullptr, const QDate& hoje = QDate::currentDate());

} // namespace vk::pagar::relatorio
