#pragma once
// The agrochemical book printed through the text-report wrapper: models 1 and 2, the totals
// for checking and the SIG@ model (which also gathers the temporary book file's lines and the
// critiques that keep it from being written), 66 lines a page, header and title on every page.
#include "agro/rules/LivroAgrotoxicos.h"

#include <functional>

class TfrmRdp;

namespace vk::agro {

enum class ModeloLivro { Modelo1 = 0, Modelo2 = 1, Totalizador = 2, Siga = 3 };

struct OpcoesLivro {
    FiltroLivro filtro;
    QDate emissao = QDate::currentDate();
    QDate hoje = QDate::currentDate();
    int paginaInicial = 2;
    ModeloLivro modelo = ModeloLivro::Modelo1;
    bool umPorPagina = true;
    bool somenteMovimento = false;
    bool preview = true;
};

struct ResultadoLivro {
    QStringList linhasTemporario; // the SIG@ model's temporary file (first line always)
    QStringList criticas;
    bool cancelado = false;
};

// Column heads exactly as the book prints them.
inline const QString kCabecalhoA = QString::fromUtf8(
    "Nota fiscal Fornecedor / cliente                                                    Receituário  Emissão    Quantidade     Estoque");
inline const QString kCabecalhoB1 = QString::fromUtf8(
    " Nota                                                                                                   Nº da Receita                 Quantidade   Estoque");
inline const QString kCabecalhoB2 = QString::fromUtf8(
    " Fiscal  Nome do Comprador / Fornecedor               Endereco do Comprador / Fornecdor                    Agronomica  Data       Comercializada     Atual");
inline const QString kCabecalhoC1 = QString::fromUtf8(
    " Nota                                                                                         Nº da Receita                           Quantidade   Estoque");
inline const QString kCabecalhoC2 = QString::fromUtf8(
    " Fiscal  Nome do Comprador / Fornecedor               Endereco do Comprador / Fornecdor          Agronomica  Data                 Comercializada     Atual");
inline const QString kSemRegistroSeapi = QString::fromUtf8("Número do registro do SEAPI não foi informado.");

// Prints the book; `continua` is asked before each product (step, total) and stops the run
// when it answers false (the report dropped, no lines kept). The company's CNPJ and the
// package-unit names come from the caller.
ResultadoLivro imprimeLivro(const Contexto& ctx, TfrmRdp& rdp, const OpcoesLivro& o, const QString& cnpjEmpresa,
                            const QMap<int, QString>& unidadesEmbalagem, const BuscaIbge& ibge,
                            const std::function<bool(int, int)>& continua = {});
// The critique report (160 columns) of a SIG@ run.
void imprimeCriticas(TfrmRdp& rdp, const QStringList& criticas, const QDate& emissao, bool preview = true);

} // namespace vk::agro
