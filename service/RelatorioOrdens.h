#pragma once
// "Relatório de ordem de serviço": the order report (one line per order with its product, extra
// and service totals, optionally its lines, counts per status and grand totals, 160 columns)
// and the product report (each product's order lines or one total per product, by product or
// by department, optionally against its purchase cost, 135 columns). Each ticked filter writes
// its clause into its fixed line with its values bound; the same run can write spreadsheet rows
// instead. Read on the report connection of the main database. No widget.
#include "RelatorioComissao.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <optional>
#include <utility>

class TdtmAplicativo;
class TfrmRdp;

namespace vk::os {

using FaixaData = std::optional<std::pair<QDate, QDate>>;
using FaixaNumero = std::optional<std::pair<int, int>>;

// The filters both tabs share.
struct FiltrosOrdemComum {
    std::optional<int> cliente;
    FaixaNumero numeros;
    FaixaData datas;
    std::optional<QList<int>> status; // the ticked statuses (none: no clause)
    std::optional<QString> placa;     // as typed ("%" a wildcard)
    std::optional<QString> descricao; // as typed ("%" a wildcard)
    std::optional<int> empresa;
    FaixaData fechamento;
    std::optional<QString> ficha;
    std::optional<int> quemRec, quemFez, quemCon;
    QString nomeQuemCon; // printed with "Imprime nome"
    bool imprimeNome = false;
    std::optional<QString> analise;
    FaixaData faturamento;
    bool laudo = false; // only orders with a conclusive report
};

struct FiltrosOrdens : FiltrosOrdemComum {
    FaixaData previsao;
    enum class Ordem { Data, Numero, Cliente } ordem = Ordem::Data;
    bool comItens = false;           // "Ordem de serviço c/ itens"
    bool cabecalhoEstendido = false; // chkCab2Linhas
    bool dadosVeiculo = false;       // chkDadosAdcVeiculo
    bool servicoEfetuar = false;     // rdEfetuar
};

struct FiltrosProdutos : FiltrosOrdemComum {
    FaixaNumero produtos; // chkCodRed2
    FaixaData lancamento; // chkdataLan
    std::optional<QString> nome; // names beginning with it
    std::optional<QList<int>> departamentos;
    enum class Ordem { Nome, CodBar, CodRed } ordem = Ordem::Nome;
    bool porDepartamento = false;
    bool totalizador = false;
    enum class Custo { Nenhum, Medio, Original, ComEncargos } custo = Custo::Nenhum; // "Comparar compra"
};

QStringList linhasRelatorioOrdens(const FiltrosOrdens& f, QVariantMap& p);
// The order lines of one product (line 2) and the products (line 10: one department).
QStringList linhasItensProduto(const FiltrosProdutos& f, int produto, QVariantMap& p);
QStringList linhasProdutos(const FiltrosProdutos& f, std::optional<int> departamento, QVariantMap& p);

// The window's progress: called once per printed order and per order, extra and service line
// it prints (order report), once per department, per product and per counted order line
// (product report).
using Progresso = std::function<void()>;

void imprimeOrdens(TfrmRdp& r, TdtmAplicativo& m, const FiltrosOrdens& f, bool mecanica, const QDate& hoje,
                   const LinhaPlanilha& planilha = {}, const Progresso& avanca = {});
void imprimeProdutos(TfrmRdp& r, TdtmAplicativo& m, const FiltrosProdutos& f, bool mecanica, const QDate& hoje,
                     const LinhaPlanilha& planilha = {}, const Progresso& avanca = {});

} // namespace vk::os
