// Postal codes of addresses: the city and state of a postal code, and the shop's own list of
// cities with their postal codes, which grows as addresses are saved.
#include "core/negocio/frmFuncoesAplicativo.h"

#include "base/frmfuncvkq.h"

#include <data/dtmAplicativo.h>
#include <data/dtmNFE.h>
#include <platform/db/DbError.h>

namespace {

// Finds the city and state for a postal code and adds new combinations to the Cidades table.
// AtualizaCepCidade does both, chosen by its mode text: BUSCA tries the Cep table first when asked
// to and then Cidades, while GRAVA inserts a row only if the same one is not there yet. Search
// results go back through resposta as one text, and principal stops the work with an exception
// when the main data module is not open.
QString resposta(const QString& uf, const QString& cidade)
{
    // Padding before the cut puts the ^ at index 2 whatever the state's length: "SP" and "Santos"
    // give "SP^Santos", and an empty state gives two spaces before the ^.
    return (uf + QStringLiteral("  ")).left(2) + QLatin1Char('^') + cidade;
}

TdtmAplicativo& principal(TdtmAplicativo* aplicativo)
{
    if (!aplicativo)
        throw vk::db::DbError(QStringLiteral("O módulo de dados principal não está aberto."));
    return *aplicativo;
}

} // namespace

// The mode is accepted in any letter case, and one other than BUSCA or GRAVA does nothing. In a
// search, an empty resultado means that nothing was found; GRAVA leaves resultado as it was.
void TfrmFuncoesAplicativo::AtualizaCepCidade(const QString& modoInformado, const QString& cep, QString& resultado,
                                              bool usaTabelaCep, const QString& uf, const QString& cidade)
{
    const QString modo = modoInformado.toUpper();
    TdtmAplicativo& dm = principal(emUso(&Contexto::aplicativo));
    TdtmNFE* const nfe = emUso(&Contexto::nfe);
    if (modo == QLatin1String("BUSCA")) {
        resultado.clear();
        // A value longer than its column matches no row (and is never cut into one that would).
        const bool cepCabe = cep.size() <= 10;
        // The full code is tried first, then its first six characters: 01310100 is looked up whole
        // and then as 013101. A code over ten characters skips the first step but still gets the
        // second. Without the nfe module the search goes straight to Cidades.
        if (usaTabelaCep && nfe) {
            auto q = cepCabe ? nfe->abreSelecao(QStringLiteral("Cep"), QStringLiteral("Cep_10 = :c"), {{QStringLiteral("c"), cep}})
                             : nullptr;
            if (!q || q->Eof()) q = nfe->abreSelecao(QStringLiteral("Cep"), QStringLiteral("Cep_6 = :c"), {{QStringLiteral("c"), cep.left(6)}});
            if (!q->Eof()) {
                resultado = resposta(q->FieldByName(QStringLiteral("uf_cid")).AsString(), q->FieldByName(QStringLiteral("Nom_cid")).AsString());
                return;
            }
        }
        if (!cepCabe)
            return;
        vk::db::Query q(dm.dtbAplicativo, &dm.ibtAplicativo);
        if (cidade.isEmpty() || uf.isEmpty()) {
            if (dm.SelectFileQry(q, QStringLiteral("Cidades"), QStringLiteral("cep = :c"), QStringLiteral("uf, cidade"),
                                 {{QStringLiteral("c"), cep}}))
                resultado = resposta(q.FieldByName(QStringLiteral("UF")).AsString(), q.FieldByName(QStringLiteral("Cidade")).AsString());
            return;
        }
        // The exact match needs all three values, and the lengths are checked against the sizes
        // GRAVA cuts to.
        if (cidade.size() <= 50 && uf.size() <= 2
            && dm.SelectFileQry(q, QStringLiteral("Cidades"), QStringLiteral("cep = :c and cidade = :ci and uf = :u"),
                                QStringLiteral("cep"),
                                {{QStringLiteral("c"), cep}, {QStringLiteral("ci"), cidade}, {QStringLiteral("u"), uf}})) {
            resultado = resposta(uf, cidade);
            return;
        }
        // Falls back to the postal code alone. The empty state and city lead the nested call into
        // the branch above, so it goes only one level deep, and false keeps it from repeating the
        // Cep table search.
        AtualizaCepCidade(modo, cep, resultado, false, QString(), QString());
        return;
    }
    if (modo != QLatin1String("GRAVA"))
        return;
    QString c = cidade, u = uf;
    // The replacements come before the duplicate check, so it compares the text as it will be
    // stored: "Olho d'Agua" becomes "Olho d Agua".
    for (QString* t : {&c, &u}) {
        t->replace(QLatin1Char(','), QLatin1Char('.'));
        t->replace(QLatin1Char('\''), QLatin1Char(' '));
    }
    // A code whose digits amount to zero, such as 00000-000, is not recorded, nor is a row lacking
    // city or state.
    if (SoNumeros(cep).toLongLong() <= 0 || c.isEmpty() || u.isEmpty())
        return;
    // The row is stored cut to its columns, so the check looks for the cut values.
    c = c.left(50);
    u = u.left(2);
    const QString cep10 = cep.left(10);
    vk::db::Query q(dm.dtbAplicativo, &dm.ibtAplicativo);
    // A row counts as a duplicate only if all three values match, so one postal code may be stored
    // with several cities.
    if (dm.SelectFileQry(q, QStringLiteral("Cidades"), QStringLiteral("cep = :c and cidade = :ci and uf = :u"),
                         QStringLiteral("cep"), {{QStringLiteral("c"), cep10}, {QStringLiteral("ci"), c}, {QStringLiteral("u"), u}}))
        return;
    dm.INSERTFILE(QStringLiteral("Cidades"),
                  {QStringLiteral("cep"), cep10, QStringLiteral("cidade"), c, QStringLiteral("uf"), u});
}
