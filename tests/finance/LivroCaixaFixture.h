#pragma once
// The general cash book's reports on a small chart of three levels (and one account of level
// 4), with entries before, in and after March 2026, one on an account no longer in the chart:
// the texts the reports print are compared with lines written by hand.
#include "tests/core/FuncoesFixture.h"
#include "tests/support/PaginasRelatorio.h"

#include <core/frmRdp.h>
#include <core/rules/PlanoContas.h>
#include <data/dtmCaixaVKQ.h>

#include <QCoreApplication>

namespace vk::test {

class LivroCaixaFixture : public FuncoesFixture {
protected:
    void SetUp() override
    {
        FuncoesFixture::SetUp();
        if (HasFatalFailure())
            return;
        uteis->pastaPrograma = QCoreApplication::applicationDirPath() + QLatin1Char('/');
        frmRdp = &rdp;
        ajuste(QStringLiteral("edtNroNiveisCaixa"), QStringLiteral("3"));
        caixaVKQ->dtmConectBanco(true);
        const struct {
            int codigo, nivel, n1, n2, n3, n4;
            const char *nome, *tipo;
        } plano[] = {{1, 1, 1, 0, 0, 0, "DESPESAS", "D"},       {2, 2, 1, 2, 0, 0, "OCUPACAO", "D"},
                     {3, 3, 1, 2, 3, 0, "ALUGUEL", "D"},        {4, 3, 1, 2, 4, 0, "ENERGIA", "D"},
                     {8, 3, 1, 2, 5, 0, "AGUA", "D"},           {5, 1, 2, 0, 0, 0, "RECEITAS", "C"},
                     {6, 2, 2, 1, 0, 0, "VENDAS", "C"},         {7, 3, 2, 1, 1, 0, "VENDAS A VISTA", "C"},
                     {10, 4, 1, 2, 3, 1, "ALUGUEL DEPOSITO", "D"}};
        for (const auto& c : plano)
            sqlCaixa(QStringLiteral("INSERT INTO CONTASC (COD_CON, NOM_CON, TIP_CON, COD_NIVEL, COD_N1, COD_N2, COD_N3, COD_N4, COD_N5, "
                                    "COD_N6, COD_CTB) VALUES (%1, '%2', '%3', %4, %5, %6, %7, %8, 0, 0, '%9')")
                         .arg(c.codigo)
                         .arg(QLatin1String(c.nome), QLatin1String(c.tipo))
                         .arg(c.nivel)
                         .arg(c.n1)
                         .arg(c.n2)
                         .arg(c.n3)
                         .arg(c.n4)
                         .arg(vk::core::codigoContaPontuado({c.n1, c.n2, c.n3, c.n4, 0, 0})));
        caixaVKQ->dtmSuporteOpen({QStringLiteral("CONTASCAIXA")});
    }
    void TearDown() override
    {
        frmRdp = nullptr;
        FuncoesFixture::TearDown();
    }
    void sqlCaixa(const QString& s)
    {
        vk::db::Query q(caixaVKQ->mainDb, &caixaVKQ->mainTx);
        q.setSql(s);
        q.ExecSQL();
        ASSERT_TRUE(caixaVKQ->dtmGestaoCommit());
    }
    int m_nro = 0;
    // One entry as a screen stores it (MES and ANO from the date).
    void lanca(int conta, const QDate& data, const char* valor, const char* tipo, const char* historico, const char* historico2 = "")
    {
        sqlCaixa(QStringLiteral("INSERT INTO MOV_CAIXA (NRO_MOV, CONTA, HISTORICO, HISTORICO2, DATA, VALOR, TIPO, MES, ANO) VALUES "
                                "(%1, %2, '%3', '%4', '%5', %6, '%7', %8, %9)")
                     .arg(++m_nro)
                     .arg(conta)
                     .arg(QLatin1String(historico), QLatin1String(historico2), data.toString(Qt::ISODate), QLatin1String(valor),
                          QLatin1String(tipo))
                     .arg(data.month())
                     .arg(data.year()));
    }
    // The March book: a previous balance of 330,00 (530,00 in, 200,00 out), entries of March
    // (one of a debit side on a credit account, one on an account no longer in the chart, one
    // on a grouping account, one on a level-4 account) and one of April.
    void livroDeMarco()
    {
        lanca(7, QDate(2026, 2, 1), "500.00", "C", "VENDAS DE FEVEREIRO");
        lanca(3, QDate(2026, 2, 15), "200.00", "D", "ALUGUEL FEVEREIRO");
        lanca(99, QDate(2026, 2, 20), "30.00", "C", "CONTA APAGADA");
        lanca(3, QDate(2026, 3, 5), "1200.00", "D", "ALUGUEL MARCO", "RECIBO 12");
        lanca(7, QDate(2026, 3, 6), "300.50", "C", "VENDA BALCAO");
        lanca(4, QDate(2026, 3, 10), "80.25", "D", "ENERGIA");
        lanca(7, QDate(2026, 3, 12), "10.00", "D", "ESTORNO VENDA");
        lanca(99, QDate(2026, 3, 15), "40.00", "C", "ORFA");
        lanca(2, QDate(2026, 3, 20), "19.75", "D", "TAXA");
        lanca(10, QDate(2026, 3, 25), "50.00", "D", "DEPOSITO");
        lanca(3, QDate(2026, 4, 2), "1200.00", "D", "ALUGUEL ABRIL");
    }

    // The pages of the report the preview shows, each as its lines (trailing blanks removed).
    QList<QStringList> paginas() const
    {
        QList<QStringList> r;
        for (const QString& p : QString::fromLatin1(rdp.textoImpressora(false)).split(QLatin1Char('\f'), Qt::SkipEmptyParts)) {
            QStringList linhas = p.split(QStringLiteral("\r\n"));
            for (QString& l : linhas)
                while (l.endsWith(QLatin1Char(' ')))
                    l.chop(1);
            r << linhas;
        }
        return r;
    }
    // Runs a print and keeps the text its preview shows.
    template <class F>
    QList<QStringList> imprime(F&& f)
    {
        QList<QStringList> r;
        dialogs.inspect([&](QDialog&) { r = paginas(); }).reject();
        f();
        return r;
    }

    TfrmRdp rdp;
};

} // namespace vk::test
