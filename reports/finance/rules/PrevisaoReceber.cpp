/*
 * Cuts a start date and typed day counts into consecutive periods, and reads the open instalments
 * due between two dates. The cutting is date arithmetic alone, while the reads run on the
 * connection and transaction carried by the `Leitura` argument. An optional filter adds its clause
 * to the SQL text and its value to the parameter map in one step, so the two stay matched. Nothing
 * is kept between calls.
 */
#include "PrevisaoReceber.h"

#include "CondicoesReceber.h"

#include <platform/db/Database.h>
#include <platform/db/Query.h>

#include <algorithm>

namespace vk::relatorios::receber {

Periodos periodosDeApuracao(const QDate& inicio, const QStringList& linhas)
{
    Periodos r;
    int dias = 0;
    QDate alcancado; // the furthest end of a period so far
    for (int i = 0; i < linhas.size(); ++i) {
        const QString linha = linhas.at(i);
        // Blank or wordy lines skip this block and leave `dias` as the previous line set it;
        // before the first count it is still 0, so they open nothing.
        if (std::any_of(linha.cbegin(), linha.cend(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); })) {
            bool ok = false;
            const int n = linha.trimmed().toInt(&ok);
            if (!ok) {
                r.lista.clear();
                r.recusada = i;
                return r;
            }
            dias = n;
        }
        if (dias <= 0)
            continue;
        Periodo p;
        p.dias = dias;
        p.de = alcancado.isValid() ? alcancado.addDays(1) : inicio;
        p.ate = inicio.addDays(dias - 1);
        // The furthest end only moves forward. After 60 and 45, a count of 90 must start on day
        // 61; taking the 45 as the new end would count days 46 to 60 twice.
        if (!alcancado.isValid() || p.ate > alcancado)
            alcancado = p.ate;
        r.lista << p;
    }
    return r;
}

QList<ParcelaPrevista> parcelasPrevistas(Leitura l, const FiltroPrevisao& f, const QDate& de, const QDate& ate, OrdemDia ordem)
{
    QVariantMap p;
    FiltroTitulos ft = f.titulos;
    // Set on a copy, so the `de` to `ate` range replaces a due range already in `f.titulos` and
    // the caller's filter stays unchanged.
    ft.vencimento = std::make_pair(de, ate);
    QString sql = QStringLiteral("select C.COD_CLI, C.NOM_CLI, CL.FONE1, C.NRO_TIT, C.DATA_VEN, C.VLR_PAR, C.VLR_SALDO, C.NRO_PAR, C.DATA_EMI "
                                 "from CONTASARECEBER C join CLIENTES CL on CL.CODIGO = C.COD_CLI where 1=1") +
                  condicoesTitulos(QStringLiteral("C."), ft, p) + condicoesClientes(QStringLiteral("CL."), f.clientes, p);
    if (f.nomeTitulo) {
        sql += QStringLiteral(" and C.NOM_CLI STARTING WITH :nome_titulo");
        p[QStringLiteral("nome_titulo")] = *f.nomeTitulo;
    }
    if (f.numeroTitulo) {
        sql += QStringLiteral(" and C.NRO_TIT = :nro_tit");
        p[QStringLiteral("nro_tit")] = *f.numeroTitulo;
    }
    if (f.acimaDe) {
        sql += QStringLiteral(" and C.VLR_SALDO >= :acima_de");
        p[QStringLiteral("acima_de")] = *f.acimaDe;
    }
    if (f.igualA) {
        sql += QStringLiteral(" and C.VLR_SALDO = :igual_a");
        p[QStringLiteral("igual_a")] = *f.igualA;
    }
    // Each order begins with the due date, so a caller can break by day while walking the list;
    // the remaining columns only settle the order inside a day.
    switch (ordem) {
    case OrdemDia::Parcela: sql += QStringLiteral(" order by C.DATA_VEN, C.NRO_PAR, C.NRO_TIT, C.COD_CLI"); break;
    case OrdemDia::Emissao: sql += QStringLiteral(" order by C.DATA_VEN, C.DATA_EMI, C.NRO_TIT, C.NRO_PAR"); break;
    case OrdemDia::Titulo: sql += QStringLiteral(" order by C.DATA_VEN, C.NRO_TIT, C.NRO_PAR"); break;
    case OrdemDia::Nome: sql += QStringLiteral(" order by C.DATA_VEN, C.NOM_CLI, C.NRO_TIT, C.NRO_PAR"); break;
    }
    vk::db::Query q(l.db, sql, p, l.tr);
    QList<ParcelaPrevista> r;
    for (q.Open(); !q.Eof(); q.Next()) {
        ParcelaPrevista x;
        x.codCli = q.Fields(0).AsInteger();
        x.nome = q.Fields(1).AsString();
        x.fone = q.Fields(2).AsString();
        x.nroTit = q.Fields(3).AsString();
        x.vencimento = q.Fields(4).AsDate();
        x.parcela = q.Fields(5).AsDecimal();
        x.saldo = q.Fields(6).AsDecimal();
        x.nroPar = q.Fields(7).AsInteger();
        x.emissao = q.Fields(8).AsDate();
        r << std::move(x);
    }
    return r;
}

QSet<int> clientesDoEstado(Leitura l, const QString& uf)
{
    vk::db::Query q(l.db, QStringLiteral("select CODIGO from CLIENTES where UF = :uf"), {{QStringLiteral("uf"), uf}}, l.tr);
    QSet<int> r;
    for (q.Open(); !q.Eof(); q.Next())
        r.insert(q.Fields(0).AsInteger());
    return r;
}

} // namespace vk::relatorios::receber
