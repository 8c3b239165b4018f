#pragma once
// An EFD-Contribuições run on real databases for the register writers' tests: the writer's frame
// opened with a company, its establishment and accountant, rows staged as a test needs them, and
// the whole file written (block 0 by its writers, blocks A to F, I, P and 1 empty, block M by
// its writers) and read back.
#include "FrameFixture.h"

#include <taxfiles/writers/rules/AuxiliaresEfd.h>
#include <taxfiles/writers/rules/Bloco0Efd.h>
#include <taxfiles/writers/rules/BlocoMEfd.h>

#include <platform/db/MemTable.h>
#include <tests/support/EstruturaSped.h>

#include <QDir>

namespace vk::test {

class ArquivoEfdFixture : public FrameFixture {
protected:
    void SetUp() override
    {
        FrameFixture::SetUp();
        QDir().mkpath(pasta());
        nfe->dtmConectBanco(true);
        vk::efd::CreateTableTmp(*nfe);
        abre();
    }
    QString pasta() const { return folder() + QStringLiteral("/saida"); }
    QString arquivo() const { return pasta() + QStringLiteral("/Efd_PC_Pva_11222333000181_01012025_31012025.txt"); }

    // A fresh run with the company's parameters as the generation window sets them.
    void abre()
    {
        escritor->Open_File();
        preenche(*escritor);
    }
    void preenche(vk::sped::EscritorEfd& e)
    {
        ParametrosEscrita& p = e.parametros;
        p.DataInicial = QDate(2025, 1, 1);
        p.DataFinal = QDate(2025, 1, 31);
        p.NomeEmpresa = QStringLiteral("LOJA EXEMPLO LTDA");
        p.CnpjEmpresa = QStringLiteral("11.222.333/0001-81");
        p.UfEmpresa = QStringLiteral("SP");
        p.IeEmpresa = QStringLiteral("123.456.789.012");
        p.CodMunEmpresa = QStringLiteral("3523909");
        p.Ind_Nat_PJ = QStringLiteral("00 - Sociedade empresaria em geral");
        p.Ind_ativ = QStringLiteral("2 - Atividade de Comercio");
        p.cod_inc_trib = QStringLiteral("1 - ( L. Real ) = Escr. c/ Incid. exclus. nao cumulativo");
        p.ind_aprop_cred = QStringLiteral("1 - Apropriacao Direta");
        p.cod_tipo_contr = QStringLiteral("1 - Exclusivamente Aliquota Basica");
        p.cod_Ind_c_Escr = QStringLiteral("9 - Regime de Compentencia - Detalhada");
        e.estado.execucaoPC = true;
        e.registros.tblB_0140.AppendRecord({QStringLiteral("1"), p.NomeEmpresa, p.CnpjEmpresa, p.IeEmpresa, p.UfEmpresa,
                                                    p.CodMunEmpresa, QStringLiteral("LOJA EXEMPLO"), QStringLiteral("13300000"),
                                                    QStringLiteral("RUA DO COMERCIO"), QStringLiteral("50"), QStringLiteral("CENTRO"),
                                                    QStringLiteral("(11) 4004-1000"), QString(), QString()});
        e.registros.tblB_0100.AppendRecord({QStringLiteral("MARIA CONTADORA"), QStringLiteral("123.456.789-09"),
                                                    QStringLiteral("1SP123456"), QStringLiteral("  .   .   /    -  "),
                                                    QStringLiteral("13300-000"), QStringLiteral("RUA DAS FLORES"), QStringLiteral("100"),
                                                    QString(), QStringLiteral("CENTRO"), QStringLiteral("(11) 4004-2000"), QString(),
                                                    QStringLiteral("maria@exemplo.com.br"), QStringLiteral("3523909")});
    }

    // The unit names the test's user types, in order; each question is kept.
    vk::efd::PerguntaUnidade pergunta()
    {
        return [this](const QString& p) -> std::optional<QString> {
            perguntas << p;
            if (respostas.isEmpty()) return std::nullopt;
            return respostas.takeFirst();
        };
    }

    // A goods item (C170) of PIS and COFINS bases `valor`.
    void itemNota(const char* cst, const char* aliqPis, const char* aliqCofins, const char* valor, const char* cfop = "5102")
    {
        const auto d = [](const char* t) { return vk::Decimal::parse(QLatin1String(t)); };
        vk::db::MemTable& t = escritor->registros.tblB_C170;
        t.Append();
        t.FieldByName(QStringLiteral("cst_pis")).setAsInteger(QLatin1String(cst).toInt());
        t.FieldByName(QStringLiteral("cfop")).setAsString(QLatin1String(cfop));
        for (const char* c : {"vl_item", "vl_bc_pis", "vl_bc_cofins"}) t.FieldByName(QLatin1String(c)).setAsDecimal(d(valor));
        t.FieldByName(QStringLiteral("aliq_pis")).setAsDecimal(d(aliqPis));
        t.FieldByName(QStringLiteral("aliq_cofins")).setAsDecimal(d(aliqCofins));
        t.Post();
    }

    // A consolidated coupon item of the run's staging.
    void itemConsolidado(const char* codigo, int cst, const char* valor, const char* aliqPis, const char* aliqCofins,
                         int natureza = 0)
    {
        sped->INSERTFILE(QStringLiteral("EFDPC491495"),
                         {QStringLiteral("COD_ITEM"), QLatin1String(codigo), QStringLiteral("CFOP"), QStringLiteral("5102"),
                          QStringLiteral("CST_PC"), QString::number(cst), QStringLiteral("COD_NAT_REC"), QString::number(natureza),
                          QStringLiteral("VL_ITEM"), QLatin1String(valor), QStringLiteral("ALIQ_PIS"), QLatin1String(aliqPis),
                          QStringLiteral("ALIQ_COFINS"), QLatin1String(aliqCofins), QStringLiteral("COD_EST"), QStringLiteral("1")});
    }

    // The whole file: block 0 by its writers as the driver calls them, blocks A, C, D and F
    // empty, block M and block 1 by their writers, block 9. Answers the file's lines.
    QStringList escreve(int versao = 6)
    {
        escritor->CriaArquivo(arquivo());
        escritor->estado.codVer = QStringLiteral("%1").arg(versao, 3, 10, QLatin1Char('0'));
        // No earlier period's credits, as the driver sets them a run.
        escritor->estado.creditosPc = {};
        using namespace vk::efd;
        Line0000(*escritor, versao);
        EscreveRegistro(*escritor, QStringLiteral("0"), QStringLiteral("0001"), {QStringLiteral("0")});
        Line0100(*escritor);
        Line0110(*escritor);
        Line0111(*escritor);
        Line0140(*escritor, pergunta());
        EscreveRegistro(*escritor, QStringLiteral("0"), QStringLiteral("0990"), {QString::number(escritor->contador(QStringLiteral("0")) + 1)});
        for (const char* b : {"A", "C", "D", "F", "I"}) blocoVazio(QLatin1String(b));
        escritor->contador(QStringLiteral("M")) = 0;
        EscreveRegistro(*escritor, QStringLiteral("M"), QStringLiteral("M001"), {QStringLiteral("0")});
        LineM100_105(*escritor);
        LineM200_210(*escritor);
        LineM400_410(*escritor);
        LineM500_505(*escritor);
        LineM600_610(*escritor);
        LineM800_810(*escritor);
        EscreveRegistro(*escritor, QStringLiteral("M"), QStringLiteral("M990"), {QString::number(escritor->contador(QStringLiteral("M")) + 1)});
        blocoVazio(QStringLiteral("P"));
        // Block 1 as the driver writes it: the credits followed, where there are any.
        const bool controle = temControleCreditos(*escritor);
        AbreBloco(*escritor, QStringLiteral("1"), controle);
        if (controle) Line1100_1500(*escritor);
        FechaBloco(*escritor, QStringLiteral("1"));
        escritor->Line9999();
        escritor->FechaArquivo();
        dados = le(arquivo());
        return linhasDe(dados);
    }
    QString problemas() const
    {
        return vk::test::sped::verificaEfd(dados, vk::test::sped::TipoEfd::Contribuicoes).join(QLatin1Char('\n'));
    }
    // The lines of one register.
    static QStringList registro(const QStringList& linhas, const QString& codigo)
    {
        QStringList r;
        for (const QString& l : linhas)
            if (l.startsWith(QLatin1Char('|') + codigo + QLatin1Char('|'))) r << l;
        return r;
    }

    QStringList perguntas;
    QStringList respostas;
    QByteArray dados;
};

} // namespace vk::test
