#pragma once
// What the auxiliary ledger reads: the payments received in a range by payment date and the
// titles issued in it by issue date (one row per customer, title, issue date, value, number of
// instalments and company, whether its instalments are open, received or both), each read once
// in date order, every value bound.
#include "LeiturasReceber.h"

namespace vk::relatorios::receber {

struct FiltroDiario {
    QDate de, ate;                 // "Data inicial", "Data final"
    std::optional<int> empresa;    // "Código da empresa"
    std::optional<QString> ativo;  // "Cliente Ativo / Inativo": "A" or "I"
};

struct PagamentoDiario {
    QDate data;
    int codigo = 0;
    QString nome, nroTit;
    int nroPar = 0;
    vk::Decimal pago, desconto;
};

struct TituloDiario {
    QDate emissao;
    int codigo = 0;
    QString nome, nroTit;
    int totPar = 0;
    vk::Decimal valor;
};

// The payments of registered customers passing the filter, by payment date.
QList<PagamentoDiario> pagamentosDiario(Leitura l, const FiltroDiario& f);
// The titles issued to registered customers passing the filter, by issue date, customer and
// number.
QList<TituloDiario> titulosDiario(Leitura l, const FiltroDiario& f);

} // namespace vk::relatorios::receber
