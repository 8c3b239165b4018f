/*
 * Replaces stored inventory rows with the lines handed in. Each writer first deletes the rows
 * under its key and then inserts, so repeating a save does not double them; the other order would
 * remove the new rows. The three writers share apaga and insere and differ in the year key, the
 * lines they accept and what goes into the value columns.
 */
#include "GravacaoInventario.h"

#include <base/frmfuncvkq.h>
#include <data/RecordApi.h>

#include <QSet>

namespace vk::relatorios::inventario {

namespace {

const QString kTabela = QStringLiteral("Mercadorias_Inventario");

QString n(int v)
{
    return QString::number(v);
}

QString d(const vk::Decimal& v)
{
    return FloatParaTextoPonto(v);
}

// The rows of a year and month of the company and of company 0.
void apaga(RecordApi& api, int ano, int mes, int empresa)
{
    // When empresa is 0 the same deletion runs twice, and the second finds nothing left.
    for (int e : {empresa, 0})
        api.DeleteRegistro(kTabela, QStringLiteral("cod_emp=:emp and ano_inv=:ano and mes_inv=:mes"),
                           {{QStringLiteral("emp"), e}, {QStringLiteral("ano"), ano}, {QStringLiteral("mes"), mes}});
}

void insere(RecordApi& api, const LinhaInventario& l, int ano, int mes, int empresa, const vk::Decimal& unitario,
            const vk::Decimal& valor)
{
    api.INSERTFILE(kTabela, {QStringLiteral("cod_mer"), n(l.produto), QStringLiteral("ano_inv"), n(ano), QStringLiteral("COD_EMP"),
                             n(empresa), QStringLiteral("MES_INV"), n(mes), QStringLiteral("qtd_est"), d(l.quantidade),
                             QStringLiteral("vlr_uni"), d(unitario), QStringLiteral("sub_tot"), d(valor)});
}

} // namespace

// The value is kept as given, so unit times quantity may miss it: 10.00 over 3 gives 3.33, and 3 x
// 3.33 is 9.99.
LinhaInventario linhaInventario(int produto, const vk::Decimal& quantidade, const vk::Decimal& valor)
{
    return {produto, quantidade, DivisaoSegura(valor, quantidade, 2), valor};
}

void escreveInventario(RecordApi& api, const QList<LinhaInventario>& linhas, int ano, int mes, int empresa, int motivo)
{
    // For 2024 the reason row has -2024 as product and as year, so the deletion by positive year
    // in apaga does not reach it and it needs its own.
    for (int e : {empresa, 0})
        api.DeleteRegistro(kTabela, QStringLiteral("cod_emp=:emp and cod_mer=:menosano and ano_inv=:anoneg and mes_inv=:mes"),
                           {{QStringLiteral("emp"), e}, {QStringLiteral("menosano"), -ano}, {QStringLiteral("anoneg"), -ano}, {QStringLiteral("mes"), mes}});
    apaga(api, ano, mes, empresa);
    QSet<int> gravados;
    for (const LinhaInventario& l : linhas) {
        if (gravados.contains(l.produto))
            continue;
        gravados.insert(l.produto);
        insere(api, l, ano, mes, empresa, l.unitario, l.valor);
    }
    api.INSERTFILE(kTabela, {QStringLiteral("cod_mer"), n(-ano), QStringLiteral("COD_EMP"), n(empresa), QStringLiteral("MES_INV"), n(mes),
                             QStringLiteral("qtd_est"), n(motivo), QStringLiteral("ano_inv"), n(-ano)});
}

void escreveBlocoK(RecordApi& api, const QList<LinhaInventario>& linhas, int ano, int mes, int empresa)
{
    // 2024 becomes 24, which keeps these rows apart from the inventory of the same company and
    // month.
    const int k = ano - 2000;
    apaga(api, k, mes, empresa);
    QSet<int> gravados;
    for (const LinhaInventario& l : linhas) {
        // A line of 0 or less is skipped before its product is marked as written, so a later
        // positive line of that product still goes in.
        if (!(l.quantidade > vk::Decimal(0)) || gravados.contains(l.produto))
            continue;
        gravados.insert(l.produto);
        insere(api, l, k, mes, empresa, vk::Decimal(0), l.quantidade);
    }
}

void escreveEncerramentoSt(RecordApi& api, const QList<LinhaInventario>& linhas, int empresa)
{
    // The key is fixed, so a new closing replaces the company's previous one.
    apaga(api, kAnoEncerramentoSt, kMesEncerramentoSt, empresa);
    for (const LinhaInventario& l : linhas)
        if (l.quantidade > vk::Decimal(0))
            insere(api, l, kAnoEncerramentoSt, kMesEncerramentoSt, empresa, l.unitario, l.valor);
}

} // namespace vk::relatorios::inventario
