#pragma once
// The collection letter form: A4 pages on the page model, one letter per customer (the company
// band on every page, the addressee, the chosen letter text word-wrapped, the list "PARCELAS EM
// ATRASO" with days late, rate, interest and corrected balance, and the customer's totals), and
// the one-page credit authorisation whose text the customer register supplies.
#include <reports/finance/rules/LeiturasReceber.h>

#include <platform/report/ReportDocument.h>

class TdtmGerencia;

namespace vk::relatorios::receber {

struct OpcoesCartas {
    FiltroClientes clientes;              // the customers' filters (no code, listed by code)
    std::optional<QDate> vencidosAntes;   // "Somente clientes em atraso": due before the cut-off
    vk::Decimal taxa;                     // above 0 it replaces each instalment's rate
    Juros juros = Juros::Capitalizado;
    int carta = 3;                        // CARTA1..CARTA3 of the receivables settings row
};

struct EmpresaCarta {
    QString nome, endereco, cidade, uf, cep, cnpj, ie, fone;
};
// The company row of the management module; empty when it is not open.
EmpresaCarta empresaDaGerencia(TdtmGerencia* gerencia);

class TqrpCartas {
public:
    TqrpCartas(Leitura receber, EmpresaCarta empresa);
    // One letter per selected customer; days late count from `hoje` (the workstation's date).
    vk::report::Document prnModeloG(const OpcoesCartas& o, const QDate& hoje = QDate::currentDate());
    // The credit authorisation: one page with the text, what does not fit left out.
    static vk::report::Document prnModeloAuto_credito(const QString& texto);

private:
    Leitura m_receber;
    EmpresaCarta m_empresa;
};

vk::report::Document montaCartas(Leitura receber, TdtmGerencia* gerencia, const OpcoesCartas& o, const QDate& hoje = QDate::currentDate());
// The pages in the report preview.
void mostraCartas(const vk::report::Document& doc);

} // namespace vk::relatorios::receber
