/*
 * Two passes over the open titles raise customers' credit status, and two formatters turn the
 * resulting counts into the closing message. Reads and writes go through the main database and
 * transaction of the caller's operation, so each pass sees its own updates and leaves the commit
 * to the caller. The pass by date walks titles, of which one customer may have several, and so
 * carries each customer's status in memory from title to title. The pass by limit gets one row per
 * customer from its query and needs no such memory.
 */
#include "BloqueioRegras.h"

#include <data/Operacao.h>
#include <data/dtmReceber.h>
#include <platform/db/Query.h>

#include <QHash>

namespace vk::receber {

namespace {

void gravaStatus(TdtmReceber& r, int cliente, const char* status)
{
    vk::db::Query q(r.mainDb, QStringLiteral("UPDATE CLIENTES SET CREDITO = :s WHERE CODIGO = :c"),
                    {{QStringLiteral("s"), QLatin1String(status)}, {QStringLiteral("c"), cliente}}, &r.mainTx);
    q.ExecSQL();
}

} // namespace

int statusCredito(const QString& credito)
{
    // The digits are joined before conversion: "3 - X" reads 3, but "1A2" reads 12. A number too
    // large for an int reads 0.
    QString digitos;
    for (QChar c : credito)
        if (c.isDigit()) digitos += c;
    return digitos.isEmpty() ? 0 : digitos.toInt();
}

ContagemBloqueio bloqueiaPorData(Operacao& op, const BloqueioPorData& p, const std::function<void()>& passo)
{
    TdtmReceber& receber = op.receber();
    ContagemBloqueio c;
    // The active customers' status as this run leaves it (absent: inactive or missing).
    struct Cliente {
        bool ativo = false;
        QString credito;
    };
    // Without this memory a customer with several titles would be counted again at each one.
    // Titles 35 and 70 days late, read in that order under the default limits, count the customer
    // once as restricted and once as blocked; read in reverse, only as blocked.
    QHash<int, Cliente> clientes;
    const auto cliente = [&](int codigo) -> Cliente& {
        auto it = clientes.find(codigo);
        if (it != clientes.end()) return *it;
        vk::db::Query q(receber.mainDb, QStringLiteral("SELECT CREDITO FROM CLIENTES WHERE CODIGO = :c AND ATIVO = 'A'"),
                        {{QStringLiteral("c"), codigo}}, &receber.mainTx);
        q.Open();
        Cliente novo;
        if (!q.Eof()) {
            novo.ativo = true;
            novo.credito = q.FieldByName(QStringLiteral("CREDITO")).AsString().trimmed();
        }
        // A customer not found is stored too, with ativo false, so the next title does not query
        // again. The reference holds only until another insertion, which is why each title asks
        // for its customer once.
        return *clientes.insert(codigo, novo);
    };
    vk::db::Query titulos(receber.mainDb, QStringLiteral("SELECT DATA_VEN, COD_CLI FROM CONTASARECEBER WHERE DATA_VEN < :d"),
                          {{QStringLiteral("d"), p.data}}, &receber.mainTx);
    for (titulos.Open(); !titulos.Eof(); titulos.Next()) {
        if (passo) passo();
        // The query keeps only earlier due dates, so the delay is at least 1. Due on 1 March with
        // process date 31 March gives 30, which already meets the default restrito.
        const qint64 atraso = titulos.FieldByName(QStringLiteral("DATA_VEN")).AsDate().daysTo(p.data);
        const int codigo = titulos.FieldByName(QStringLiteral("COD_CLI")).AsInteger();
        // The tests run from the gravest status down, since a title 95 days late also meets the
        // two lower limits.
        if (p.negativar > 0 && atraso >= p.negativar) {
            Cliente& cl = cliente(codigo);
            if (!cl.ativo) continue;
            if (cl.credito != QLatin1String("4")) ++c.negativados;
            gravaStatus(receber, codigo, "4");
            cl.credito = QStringLiteral("4");
        } else if (p.bloqueio > 0 && atraso >= p.bloqueio) {
            Cliente& cl = cliente(codigo);
            if (!cl.ativo || statusCredito(cl.credito) > 2) continue;
            gravaStatus(receber, codigo, "3");
            cl.credito = QStringLiteral("3");
            ++c.bloqueados;
        } else if (p.restrito > 0 && atraso >= p.restrito) {
            Cliente& cl = cliente(codigo);
            if (!cl.ativo || statusCredito(cl.credito) > 1) continue;
            gravaStatus(receber, codigo, "2");
            cl.credito = QStringLiteral("2");
            ++c.restritos;
        }
    }
    return c;
}

int bloqueiaPorLimite(Operacao& op, const vk::Decimal& acima, const std::function<void()>& passo)
{
    TdtmReceber& receber = op.receber();
    int n = 0;
    vk::db::Query clientes(receber.mainDb,
                           QStringLiteral("SELECT C.CODIGO, C.LIMITE, C.CREDITO, "
                                          "(SELECT SUM(R.VLR_SALDO) FROM CONTASARECEBER R WHERE R.COD_CLI = C.CODIGO) AS SOMA "
                                          "FROM CLIENTES C WHERE C.LIMITE > 0"),
                           {}, &receber.mainTx);
    for (clientes.Open(); !clientes.Eof(); clientes.Next()) {
        if (passo) passo();
        const vk::Decimal saldo = clientes.FieldByName(QStringLiteral("SOMA")).AsDecimal();
        const vk::Decimal limite = clientes.FieldByName(QStringLiteral("LIMITE")).AsDecimal();
        // With a limit of 1000 and acima 250, a balance of 1250 blocks the customer and 1249.99
        // does not. Status 3 or 4 is left alone and not counted.
        if (saldo - limite >= acima && statusCredito(clientes.FieldByName(QStringLiteral("CREDITO")).AsString()) < 3) {
            gravaStatus(receber, clientes.FieldByName(QStringLiteral("CODIGO")).AsInteger(), "3");
            ++n;
        }
    }
    return n;
}

QString textoBloqueioPorData(const ContagemBloqueio& c)
{
    return QStringLiteral("Processo concluido.\r\nClientes Restritos = %1\r\nClientes Bloqueados = %2\r\nClientes Negativados = %3")
        .arg(c.restritos)
        .arg(c.bloqueados)
        .arg(c.negativados);
}

QString textoBloqueioPorLimite(int bloqueados)
{
    return QStringLiteral("Processo concluido.\r\nClientes bloqueados = %1").arg(bloqueados);
}

} // namespace vk::receber
