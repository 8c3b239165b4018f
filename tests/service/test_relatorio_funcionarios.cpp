// The employee report against lines written by hand from its column table: the list and the
// card of one employee, an employee without dates (empty date columns, date items left out of
// the card), observations running past the page onto the next one after the card header, the
// filters writing their fixed lines with bound values, and the boxes refusing bad input.
#include "RelatorioFixture.h"

#include <core/frmRdp.h>
#include <service/MrgMecanico2.h>
#include <service/RelatorioFuncionarios.h>
#include <tests/support/ScriptedDialogs.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

namespace {

using namespace vk::os;
using vk::test::Linha;

class RelatorioFuncionarios : public vk::test::RelatorioFixture {
protected:
    void SetUp() override
    {
        RelatorioFixture::SetUp();
        if (HasFatalFailure()) return;
        sql(QStringLiteral("INSERT INTO MECANICO (COD_MEC, NOM_MEC, END_FUN, BAI_FUN, CEP_FUN, CID_FUN, UF_FUN, FONE1_FUN, FONE2_FUN, CEL_FUN, CPF_FUN, "
                           "RG_FUN, DATA_ADM, EXAME_ADN, DATA_NASC, BANCO, AGENCIA, CONTA, CARGO, GRAU, FORMACAO, ESTADO_CIVIL, CONJUGE, COM_MEC, "
                           "SAL_FUN) VALUES (3, 'ANTONIO PEREIRA', 'RUA A 100', 'CENTRO', '99010-000', 'PASSO FUNDO', 'RS', '(54) 3311-0000', "
                           "'(54) 3311-0001', '(54) 99999-0000', '111.222.333-44', '1234567', '2020-03-02', '2020-02-20', '1990-05-10', "
                           "'BANRISUL BANCO DO ESTADO', '0101', '123456-7', 'MECANICO', 'MEDIO', 'TECNICO', 'CASADO', 'MARIA', 10, 2345.5)"));
        QStringList obs;
        for (int i = 1; i <= 60; ++i) obs << QStringLiteral("OBS %1").arg(i);
        sql(QStringLiteral("INSERT INTO MECANICO (COD_MEC, NOM_MEC, OBS_GERAL) VALUES (12, 'BRUNO LIMA', :o)"), {{QStringLiteral("o"), obs.join(QStringLiteral("\r\n"))}});
        sql(QStringLiteral("INSERT INTO MECANICO (COD_MEC, NOM_MEC, DATA_ADM) VALUES (5, 'CARLOS SOUZA', '2024-07-01')"));
        ASSERT_TRUE(aplicativo->dtmCommit());
    }
    QList<int> codigos(const FiltrosFuncionarios& f)
    {
        QList<int> c;
        for (const QVariantMap& r : funcionarios(*aplicativo, f)) c << r.value(QStringLiteral("COD_MEC")).toInt();
        return c;
    }
};

TEST_F(RelatorioFuncionarios, TheListAsTheColumnTableGivesIt)
{
    FiltrosFuncionarios f;
    f.funcionario = 3;
    dialogs.reject(); // the preview
    imprimeListaFuncionarios(rdp, funcionarios(*aplicativo, f), QDate(2026, 12, 15));
    const QList<QStringList> p = paginas();
    ASSERT_GE(p.size(), 1);
    const QStringList& l = p[0];
    ASSERT_GE(l.size(), 14);
    EXPECT_TRUE(l[0].contains(QString::fromUtf8("Relatório de funcionários"))) << l[0].toStdString();
    EXPECT_TRUE(l[1].contains(QStringLiteral("Data: 15/12/2026  Página:  1"))) << l[1].toStdString();
    const QStringList esperado{
        Linha().e(1, QString::fromUtf8("Código")).e(7, QStringLiteral("Nome")).e(45, QStringLiteral("Endereco")).e(75, QStringLiteral("Bairro"))
            .e(95, QStringLiteral("Cep")).e(107, QStringLiteral("Cidade")),
        Linha().e(5, QStringLiteral("Telefones")).e(22, QStringLiteral("CPF")).e(39, QStringLiteral("RG")).e(56, QString::fromUtf8("Admissão."))
            .e(73, QStringLiteral("Exame admis.")).e(90, QStringLiteral("Exame demis.")).e(107, QString::fromUtf8("Avaliação med."))
            .e(124, QString::fromUtf8("Próxima aval")), // at 124 its last character falls past column 135
        Linha().e(1, QStringLiteral("Nacimento")).e(15, QStringLiteral("Banco")).e(30, QStringLiteral("Agencia")).e(40, QStringLiteral("Conta"))
            .e(55, QStringLiteral("Cargo")).e(75, QStringLiteral("Grau")).e(90, QString::fromUtf8("Formação")).e(105, QStringLiteral("Est.civil"))
            .e(115, QStringLiteral("Conjuge")),
        QString(135, QLatin1Char('-')),
        Linha().d(5, QStringLiteral("3")).e(7, QStringLiteral("ANTONIO PEREIRA")).e(45, QStringLiteral("RUA A 100")).e(75, QStringLiteral("CENTRO"))
            .e(95, QStringLiteral("99010-000")).e(107, QStringLiteral("PASSO FUNDO RS")),
        Linha().e(5, QStringLiteral("(54) 3311-0000 (54) 99999-0000")).e(22, QStringLiteral("111.222.333-44")).e(39, QStringLiteral("1234567"))
            .e(56, QStringLiteral("02/03/2020")).e(73, QStringLiteral("20/02/2020")),
        Linha().e(1, QStringLiteral("10/05/1990")).e(15, QStringLiteral("BANRISUL BANCO")).e(30, QStringLiteral("0101")).e(40, QStringLiteral("123456-7"))
            .e(55, QStringLiteral("MECANICO")).e(75, QStringLiteral("MEDIO")).e(90, QStringLiteral("TECNICO")).e(105, QStringLiteral("CASADO"))
            .e(115, QStringLiteral("MARIA")),
        QString(135, QLatin1Char('-')),
    };
    for (int i = 0; i < esperado.size(); ++i) EXPECT_EQ(l[5 + i], esperado[i]) << "line " << 6 + i << "\n[" << l[5 + i].toStdString() << "]\n[" << esperado[i].toStdString() << "]";
    EXPECT_EQ(dialogs.pending(), 0);
}

TEST_F(RelatorioFuncionarios, TheCardWithItsDatesAndObservationsAcrossAPage)
{
    FiltrosFuncionarios f;
    f.porNome = false;
    f.codigos = std::pair{3, 12};
    dialogs.reject();
    imprimeFichasFuncionarios(rdp, funcionarios(*aplicativo, f), QDate(2026, 12, 15));
    const QList<QStringList> p = paginas();
    ASSERT_EQ(p.size(), 2);
    EXPECT_TRUE(p[0][0].contains(QString::fromUtf8("Ficha do funcionário")));
    const QStringList antonio{
        QString(),
        QString::fromUtf8("Código do funcionário:  3"),
        QString::fromUtf8("  Nome do funcionário:   ANTONIO PEREIRA"),
        QString::fromUtf8("             Endereço:  RUA A 100"),
        QString::fromUtf8("               Bairro:  CENTRO"),
        QString::fromUtf8("               Cidade:  PASSO FUNDO Estado: RS    Cep:  99010-000"),
        QString::fromUtf8("            Telefones:  (54) 3311-0000  (54) 3311-0001"),
        QString::fromUtf8("              Celular:  (54) 99999-0000"),
        Linha().e(1, QString::fromUtf8("                  CPF:  111.222.333-44")).e(45, QString::fromUtf8("                     RG:  1234567")),
        Linha().e(1, QString::fromUtf8("             Comissão:  10,00")).e(45, QString::fromUtf8("                Salário:  2.345,50")),
        Linha().e(1, QString::fromUtf8("                Banco:  BANRISUL BANCO DO ESTADO")).e(45, QString::fromUtf8("                Agencia:  0101"))
            .e(80, QString::fromUtf8("                 conta:  123456-7")),
        Linha().e(1, QString::fromUtf8("                cargo:  MECANICO")).e(45, QString::fromUtf8("      Grau de instrução:  MEDIO"))
            .e(80, QString::fromUtf8("              Formação:  TECNICO")),
        Linha().e(1, QString::fromUtf8("         Estado civil:  CASADO")).e(45, QString::fromUtf8("                Cônjuge:  MARIA")),
        Linha().e(1, QString::fromUtf8("        Data admissão:  02/03/2020")).e(45, QString::fromUtf8("      Exame admissional:  20/02/2020")),
        QString::fromUtf8("      Data Nascimento:  10/05/1990"),
        QString::fromUtf8("Observações:"),
        QString(),
        QString(135, QLatin1Char('-')),
    };
    for (int i = 0; i < antonio.size(); ++i) EXPECT_EQ(p[0][5 + i], antonio[i]) << "line " << 6 + i;
    // Carlos (code 5) next: admission only; Bruno (12) without dates has no date line.
    int linha = 5 + int(antonio.size());
    EXPECT_EQ(p[0][linha + 1], QString::fromUtf8("Código do funcionário:  5"));
    EXPECT_EQ(p[0][linha + 13], QString::fromUtf8("        Data admissão:  01/07/2024"));
    EXPECT_EQ(p[0][linha + 14], QString::fromUtf8("Observações:"));
    // Bruno (code 12) starts at line 42 (41 > 63 - 13 is false); his observations from line 55
    // reach line 62, the page closes with its rule on 63 and they go on at line 6 of page 2,
    // under the header of the later pages.
    EXPECT_EQ(p[0][41], QString::fromUtf8("Código do funcionário:  12"));
    EXPECT_EQ(p[0][52], QString(Linha().e(1, QString::fromUtf8("         Estado civil:  ")).e(45, QString::fromUtf8("                Cônjuge:"))));
    EXPECT_EQ(p[0][53], QString::fromUtf8("Observações:"));
    EXPECT_EQ(p[0][54], QStringLiteral("OBS 1"));
    EXPECT_EQ(p[0][61], QStringLiteral("OBS 8"));
    EXPECT_EQ(p[0][62], QString(135, QLatin1Char('-')));
    EXPECT_TRUE(p[1][0].contains(QString::fromUtf8("Ficha do Funcionário"))) << p[1][0].toStdString();
    EXPECT_EQ(p[1][5], QStringLiteral("OBS 9"));
    EXPECT_EQ(p[1][56], QStringLiteral("OBS 60"));
    EXPECT_EQ(p[1][58], QString(135, QLatin1Char('-')));
}

TEST_F(RelatorioFuncionarios, EachTickedFilterWritesItsLine)
{
    FiltrosFuncionarios nenhum;
    QVariantMap p;
    QStringList l = linhasFuncionarios(nenhum, p);
    ASSERT_EQ(l.size(), 16);
    EXPECT_EQ(l[0], QStringLiteral("select  * from MECANICO"));
    EXPECT_EQ(l[1], QStringLiteral("where (cod_mec>0)"));
    for (int i = 2; i < 15; ++i) EXPECT_TRUE(l[i].isEmpty()) << i;
    EXPECT_EQ(l[15], QStringLiteral("order by NOM_MEC"));
    EXPECT_TRUE(p.isEmpty());
    EXPECT_EQ(codigos(nenhum), (QList<int>{3, 12, 5})); // every employee, by name
    struct {
        const char* caso;
        FiltrosFuncionarios f;
        QList<int> esperado;
    } casos[] = {
        {"codes 3 to 5", {std::pair{3, 5}, {}, {}, false}, {3, 5}},
        {"one employee", {{}, 12, {}, true}, {12}},
        {"admission 2024", {{}, {}, {std::pair{QDate(2024, 1, 1), QDate(2024, 12, 31)}}, true}, {5}},
        {"by code", {{}, {}, {}, false}, {3, 5, 12}},
    };
    for (const auto& c : casos) EXPECT_EQ(codigos(c.f), c.esperado) << c.caso;
    FiltrosFuncionarios todos;
    todos.codigos = std::pair{1, 9};
    todos.funcionario = 3;
    for (auto& d : todos.datas) d = std::pair{QDate(2020, 1, 1), QDate(2020, 12, 31)};
    p.clear();
    l = linhasFuncionarios(todos, p);
    EXPECT_EQ(l[4], QStringLiteral(" AND Cod_mec >= :cod1 AND Cod_mec <= :cod2"));
    EXPECT_EQ(l[5], QStringLiteral(" AND Cod_mec = :mec"));
    EXPECT_EQ(l[6], QStringLiteral(" and Data_adm>=:d1a and Data_adm<=:d1b"));
    EXPECT_EQ(l[10], QStringLiteral(" and Prox_Aval>=:d5a and Prox_Aval<=:d5b"));
    EXPECT_EQ(p.size(), 13);
}

TEST_F(RelatorioFuncionarios, TheWindowRefusesBadInput)
{
    TMrgMecanico2 w(ctx());
    w.show();
    struct {
        QCheckBox* chk;
        QLineEdit* campo;
        const char* texto;
        QString mensagem;
    } casos[] = {
        {w.chkNro, w.edtNro1, "abc", QString::fromUtf8("Valor inválido.")},
        {w.chkNro, w.edtNro1, "-1", QString::fromUtf8("Valor inválido.")},
        {w.chkNro, w.edtNro2, "", QString::fromUtf8("Valor inválido.")},
        {w.chkNro, w.edtNro2, "1.5", QString::fromUtf8("Valor inválido.")},
        {w.chkDatas[0], w.edtDatas[0][0], "31/02/2026", QString::fromUtf8("Data inválida.")},
        {w.chkDatas[2], w.edtDatas[2][1], "45/13/2026", QString::fromUtf8("Data inválida.")},
        {w.chkDatas[4], w.edtDatas[4][0], "", QString::fromUtf8("Data inválida.")},
    };
    for (const auto& c : casos) {
        c.chk->setChecked(true);
        for (QLineEdit* e : {w.edtNro1, w.edtNro2}) e->setText(QStringLiteral("1"));
        for (auto& par : w.edtDatas)
            for (QLineEdit* e : par) e->setText(QStringLiteral("01/01/2026"));
        c.campo->setText(QLatin1String(c.texto));
        dialogs.expect(c.mensagem).click(QStringLiteral("Fechar"));
        FiltrosFuncionarios f;
        EXPECT_FALSE(w.FazFiltros(f)) << c.texto;
        c.chk->setChecked(false);
    }
    // A ticked employee box without an employee.
    w.chkNMecanico->setChecked(true);
    dialogs.expect(QString::fromUtf8("Valor inválido.")).click(QStringLiteral("Fechar"));
    FiltrosFuncionarios f;
    EXPECT_FALSE(w.FazFiltros(f));
    w.edtMec1->setCurrentIndex(w.edtMec1->findData(5));
    ASSERT_TRUE(w.FazFiltros(f));
    EXPECT_EQ(f.funcionario, 5);
    // Printing from the window: the preview of one employee.
    w.ModeloFicha->setChecked(true);
    dialogs.reject();
    ASSERT_TRUE(w.btnImprimirClick());
    EXPECT_EQ(paginas()[0][6], QString::fromUtf8("Código do funcionário:  5"));
    EXPECT_EQ(dialogs.pending(), 0);
}

} // namespace
