#pragma once
// The CSV files the state agrochemical system SIG@ takes: "mre_" (the prescriptions of a
// technician and period) and "mlv_" (the book, from the temporary book file), ";" fields, CR LF,
// numbers with a point, Windows-1252, written whole. After a prescription file without
// critiques and the user's confirmation, the listed prescriptions are marked as sent and the
// period remembered, in one operation.
#include "LivroAgrotoxicos.h"

#include <data/Gravacao.h>

#include <QDateTime>
#include <QPair>
#include <QSet>

#include <optional>

namespace vk::agro {

// prefix + digits + "_" + (period end + 2 days, "DDMMAAAA") + "HHMMSS" + ".csv"
QString nomeArquivoSiga(const QString& prefixo, const QString& documento, const QDate& fimPeriodo, const QDateTime& agora);
// A text for a SIG@ field: line feeds, carriage returns and ";" become blanks, cut at `tamanho`.
QString textoSiga(const QString& texto, int tamanho);
// The ART series: kept when it begins with "BR", else "BR" + "AAAAMM" + the series read as a whole
// number zero-filled to 5 digits; nothing when it is neither.
std::optional<QString> serieArtSiga(const QString& serieArt, const QDate& data);

struct ReceitaListada {
    int nroRec = 0;
    int nroNota = 0;
    QDate dataOpe;
    int codCli = 0;
    int nroArt = 0;
    QString serieArt;
    int codLogr = 0;
    QString nomCli;
    bool enviada = false;
};
// The prescriptions of a technician in a period, the latest first.
QList<ReceitaListada> receitasDoPeriodo(RecordApi& api, int codTec, const QDate& inicio, const QDate& fim);

struct ArquivoReceitas {
    QStringList linhas;   // the whole file, first line included
    QStringList criticas; // refused items ("Arquivo com criticas")
    QString recusa;       // a prescription that stops the export (no file)
    int exportadas = 0;
};
// The prescription file's lines for the listed prescriptions (those with an ART number above 0);
// `unidadesArea` are the codes of the area-unit list.
ArquivoReceitas montaArquivoReceitas(RecordApi& api, RecordApi* receber, const BuscaIbge& ibge, const QString& cnpjEmpresa,
                                     const QString& cpfTecnico, const QDate& inicio, const QDate& fim,
                                     const QList<ReceitaListada>& receitas, const QSet<int>& unidadesArea);
// Marks every listed prescription as sent and stores the period, in one operation.
vk::Gravacao marcaReceitasEnviadas(const Contexto& ctx, const QList<int>& nroRecs, const QDate& inicio, const QDate& fim);

// The temporary book file read: its first line and its products with their merged movements.
struct ProdutoSiga {
    int linha = 0;       // line number in the temporary file
    QString texto;       // the first eight fields
    QStringList campos;  // every field of the product line
    int movimentos = 0;  // the count, lowered by each merged movement
    // Movement lines: the text without its quantity, and the quantity (summed over equal texts).
    QList<QPair<QString, vk::Decimal>> linhasMovimento;
};
struct LivroSiga {
    QDate gerado, inicio, fim;
    QList<ProdutoSiga> produtos;
    bool valido = false;
};
LivroSiga leLivroTemporario(const QStringList& linhas);
// The book file's lines: products of equal text merged (counts summed), each followed by its
// movement lines in text order with their summed quantities.
QStringList linhasArquivoLivro(const LivroSiga& livro);

} // namespace vk::agro
