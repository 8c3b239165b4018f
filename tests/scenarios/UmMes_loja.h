#pragma once
// The shop's month beyond its counter (UmMes_loja.cpp): a desk program's day through the shared
// folders, the chain-store exchange with a real MariaDB server and a farm store's pesticide sale
// with its agronomic prescription, each through the program's windows.
#include "UmMesInterrompido.h"

#include <tests/support/MySqlServer.h>

#include <memory>

namespace vk::test {

class UmMesLoja : public UmMesInterrompido {
public:
    // --- the desk program's day -------------------------------------------------------------
    // The desk program installed on the shared folder (its base tables, made by another writer)
    // and its desk registered in "Cadastro de caixas".
    void caixaInstalado();
    // "Abertura de caixas": the desk gets its tables and files, and is open.
    void caixaAberto();
    // The desk side's day: its sales written in its own tables (products as its opening left
    // them), the desk released. The sales written, as (product, quantity, total) per receipt.
    struct VendaDoCaixa {
        int cupom = 0;
        QString forma; // the desk's payment code
        QList<std::tuple<int, QString, QString>> itens; // product, quantity, total
        QString total;
    };
    QList<VendaDoCaixa> vendasNoCaixa();
    // "Fechamento dos caixas": the desk's sales read back, the window's pictures `foto`.
    void caixaFechado(const QString& foto);
    // Each sale of the desk stored once: its receipt, items and the stock they moved (checked
    // against the stock before the closing, `estoqueAntes`).
    void confereVendasDoCaixa(const QList<VendaDoCaixa>& vendas, const QMap<int, double>& estoqueAntes);
    QMap<int, double> estoques(const QList<VendaDoCaixa>& vendas);

    // --- the chain-store exchange -----------------------------------------------------------
    // Its settings typed in the general configuration (the server given) and one run of
    // "Lançar saldo de contas para WEB"; the memo's last line given back.
    void redeConfigurada(const MySqlServer& servidor);
    QString redeEnviada(const QString& foto);

    // --- the farm store ---------------------------------------------------------------------
    // The prescription settings, technician, pesticide and its data typed; the pesticide ordered
    // and invoiced for the month's company, its prescription written over the invoice.
    void agroReceita();
    // The month's agrochemical book printed to PDF, its balances checked against SQL.
    void livroDoMes(int codigo);

    static constexpr int kCaixa = 2;

protected:
    QString pastaDoFilho() const override { return QStringLiteral("um_mes/loja_interrompido"); }
    // The desk's folders on this machine (C:\PDV\... of the register).
    static QString pastaCaixa(const char* sub);
};

} // namespace vk::test
