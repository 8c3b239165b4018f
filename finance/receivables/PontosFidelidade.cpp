#include "PontosFidelidade.h"

#include <core/frmRdp.h>
#include <data/Operacao.h>
#include <data/dtmReceber.h>
#include <platform/db/DbError.h>
#include <platform/db/Query.h>
#include <platform/ui/NumberFormat.h>
#include <registers/common/frmCadastroPadrao.h>

#include <QList>

namespace vk::receber {

namespace {

// The "-" row of points that leave the card (redeemed or expired).
void saidaDePontos(TdtmReceber& receber, int cliente, const QDate& data, const QString& descricao, const vk::Decimal& quantidade)
{
    vk::db::Query i(receber.mainDb,
                    QStringLiteral("INSERT INTO MOV_CARTAO_FIDELIDADE (DATA_VEN, NRO_VEN, COD_CX, COD_CLI, QTD_PONTOS, QTD_PONTOS_ATIVO, OPERACAO, "
                                   "DESCRCAO_OP, VLR_VEN) VALUES (:d, 0, 0, :c, :q, 0, '-', :h, 0)"),
                    {{QStringLiteral("d"), data}, {QStringLiteral("c"), cliente}, {QStringLiteral("q"), quantidade},
                     {QStringLiteral("h"), descricao.left(60)}},
                    &receber.mainTx);
    i.ExecSQL();
}

} // namespace

vk::Decimal pontosAtivos(TdtmReceber& receber, int cliente)
{
    vk::db::Query q(receber.mainDb,
                    QStringLiteral("SELECT SUM(M.QTD_PONTOS_ATIVO) AS TOTAL FROM MOV_CARTAO_FIDELIDADE M WHERE M.OPERACAO = '+' AND M.COD_CLI = :c"),
                    {{QStringLiteral("c"), cliente}}, &receber.mainTx);
    q.Open();
    return q.FieldByName(QStringLiteral("TOTAL")).AsDecimal();
}

bool quantidadePontosValida(const vk::Decimal& quantidade, const vk::Decimal& disponiveis)
{
    return quantidade > vk::Decimal() && quantidade <= disponiveis;
}

void baixaPontos(Operacao& op, int cliente, const QDate& data, const QString& descricao, const vk::Decimal& quantidade)
{
    TdtmReceber& receber = op.receber();
    const QVariantMap pc{{QStringLiteral("c"), cliente}};
    // The hold: an uncommitted change of every "+" row of the customer; another workstation's
    // change of them fails at once (or once this one commits) and keeps nothing.
    try {
        vk::db::Query h(receber.mainDb,
                        QStringLiteral("UPDATE MOV_CARTAO_FIDELIDADE SET QTD_PONTOS_ATIVO = QTD_PONTOS_ATIVO WHERE COD_CLI = :c AND OPERACAO = '+'"), pc,
                        &receber.mainTx);
        h.ExecSQL();
    } catch (const vk::db::DbError& e) {
        if (e.isLockConflict()) throw vk::db::DbError(QString::fromUtf8(kPontosEmOutroTerminal));
        throw;
    }
    if (!quantidadePontosValida(quantidade, pontosAtivos(receber, cliente)))
        throw vk::db::DbError(QString::fromUtf8(kQuantidadePontosInvalida));
    saidaDePontos(receber, cliente, data, descricao, quantidade);
    // Oldest sales first.
    struct Linha {
        QVariant chave;
        vk::Decimal ativo;
    };
    QList<Linha> linhas;
    {
        vk::db::Query s(receber.mainDb,
                        QStringLiteral("SELECT RDB$DB_KEY AS CHAVE, QTD_PONTOS_ATIVO FROM MOV_CARTAO_FIDELIDADE "
                                       "WHERE COD_CLI = :c AND OPERACAO = '+' AND QTD_PONTOS_ATIVO > 0 ORDER BY DATA_VEN"),
                        pc, &receber.mainTx);
        for (s.Open(); !s.Eof(); s.Next())
            linhas.append({s.FieldByName(QStringLiteral("CHAVE")).value(), s.FieldByName(QStringLiteral("QTD_PONTOS_ATIVO")).AsDecimal()});
    }
    vk::Decimal resto = quantidade;
    for (const Linha& l : linhas) {
        if (!(resto > vk::Decimal())) break;
        const vk::Decimal tira = l.ativo <= resto ? l.ativo : resto;
        resto -= tira;
        vk::db::Query u(receber.mainDb, QStringLiteral("UPDATE MOV_CARTAO_FIDELIDADE SET QTD_PONTOS_ATIVO = :v WHERE RDB$DB_KEY = :k"),
                        {{QStringLiteral("v"), l.ativo - tira}, {QStringLiteral("k"), l.chave}}, &receber.mainTx);
        u.ExecSQL();
    }
}

int expiraPontos(Operacao& op, int prazoDias, const QDate& hoje)
{
    if (prazoDias <= 0) return 0;
    TdtmReceber& receber = op.receber();
    const QDate limite = hoje.addDays(-prazoDias);
    struct Vencidos {
        int cliente;
        vk::Decimal pontos;
    };
    QList<Vencidos> vencidos;
    {
        vk::db::Query s(receber.mainDb,
                        QStringLiteral("SELECT COD_CLI, SUM(QTD_PONTOS_ATIVO) AS PONTOS FROM MOV_CARTAO_FIDELIDADE "
                                       "WHERE OPERACAO = '+' AND QTD_PONTOS_ATIVO > 0 AND DATA_VEN < :l GROUP BY COD_CLI ORDER BY COD_CLI"),
                        {{QStringLiteral("l"), limite}}, &receber.mainTx);
        for (s.Open(); !s.Eof(); s.Next())
            vencidos.append({s.FieldByName(QStringLiteral("COD_CLI")).AsInteger(), s.FieldByName(QStringLiteral("PONTOS")).AsDecimal()});
    }
    for (const Vencidos& v : vencidos) {
        const QVariantMap pc{{QStringLiteral("c"), v.cliente}, {QStringLiteral("l"), limite}};
        vk::db::Query u(receber.mainDb,
                        QStringLiteral("UPDATE MOV_CARTAO_FIDELIDADE SET QTD_PONTOS_ATIVO = 0 "
                                       "WHERE COD_CLI = :c AND OPERACAO = '+' AND QTD_PONTOS_ATIVO > 0 AND DATA_VEN < :l"),
                        pc, &receber.mainTx);
        u.ExecSQL();
        saidaDePontos(receber, v.cliente, hoje, QString::fromUtf8(kPontosVencidos), v.pontos);
    }
    return int(vencidos.size());
}

void imprimePontos(TfrmRdp& r, TdtmReceber& receber, int cliente)
{
    const QString E = QStringLiteral("E"), D = QStringLiteral("D");
    const vk::ui::NumberFormat formato = TfrmCadastroPadrao::formatoNumeros();
    const QString regua(80, QLatin1Char('-'));
    r.RDPAbrir(true, 6, 80, 1, 66, QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    int linha = 0;
    const auto cabecalho = [&] {
        r.RDPCabecalho(QString::fromUtf8("Movimentação de pontos"));
        r.RDPAjustaLinha(1, QString::fromUtf8("Descrição"), E);
        r.RDPAjustaLinha(50, QStringLiteral("Data"), E);
        r.RDPAjustaLinha(70, QString::fromUtf8("Operação"), D);
        r.RDPAjustaLinha(79, QStringLiteral("Pontos"), D);
        r.RDPPrintAjuste(6);
        r.RDPLinha(7, 1, false, E, regua);
        linha = 8;
    };
    const auto TestaEnd = [&](int n) {
        if (r.UltimaLinha - n < linha) {
            r.RDPRodape();
            cabecalho();
        }
    };
    cabecalho();
    QString sql = QStringLiteral("SELECT C.NOME, C.CODIGO FROM CLIENTES C WHERE TRIM(C.NRO_CARTAO) NOT IN ('', '0')");
    QVariantMap p;
    if (cliente > 0) {
        sql += QStringLiteral(" AND C.CODIGO = :c");
        p.insert(QStringLiteral("c"), cliente);
    }
    sql += QStringLiteral(" ORDER BY C.NOME");
    vk::db::Query clientes(receber.mainDb, sql, p, &receber.mainTx);
    for (clientes.Open(); !clientes.Eof(); clientes.Next()) {
        const int codigo = clientes.FieldByName(QStringLiteral("CODIGO")).AsInteger();
        vk::db::Query m(receber.mainDb,
                        QStringLiteral("SELECT DESCRCAO_OP, DATA_VEN, OPERACAO, QTD_PONTOS FROM MOV_CARTAO_FIDELIDADE WHERE COD_CLI = :c ORDER BY DATA_VEN"),
                        {{QStringLiteral("c"), codigo}}, &receber.mainTx);
        vk::Decimal ganhos, usados;
        bool algum = false;
        for (m.Open(); !m.Eof(); m.Next()) {
            if (!algum) {
                algum = true;
                TestaEnd(2);
                r.RDPLinha(linha++, 1, false, E, QStringLiteral("Cliente: ") + QString::number(codigo) + QLatin1Char(' ')
                                                     + clientes.FieldByName(QStringLiteral("NOME")).AsString());
                ++linha;
            }
            TestaEnd(1);
            const vk::Decimal pontos = m.FieldByName(QStringLiteral("QTD_PONTOS")).AsDecimal();
            const QString operacao = m.FieldByName(QStringLiteral("OPERACAO")).AsString().trimmed();
            (operacao == QLatin1String("+") ? ganhos : usados) += pontos;
            r.RDPAjustaLinha(1, m.FieldByName(QStringLiteral("DESCRCAO_OP")).AsString().left(45), E);
            const QVariant d = m.FieldByName(QStringLiteral("DATA_VEN")).value();
            r.RDPAjustaLinha(50, d.isNull() ? QString() : d.toDate().toString(QStringLiteral("dd/MM/yyyy")), E);
            r.RDPAjustaLinha(65, operacao, D);
            r.RDPAjustaLinha(79, vk::ui::formatNumber(pontos, 3, formato), D);
            r.RDPPrintAjuste(linha++);
        }
        if (!algum) continue;
        TestaEnd(3);
        ++linha;
        r.RDPLinha(linha++, 80, false, D, QStringLiteral("Total de Pontos:   ") + vk::ui::formatNumber(ganhos - usados, 3, formato));
        r.RDPLinha(linha++, 1, false, E, regua);
    }
    r.RDPRodape();
    r.RDPFechar();
}

} // namespace vk::receber
