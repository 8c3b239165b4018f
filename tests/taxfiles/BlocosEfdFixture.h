#pragma once
// A whole EFD file around the document writers under test: block 0 as a driver writes it, the
// blocks in the file's order (each opened with "0" when the test gives it a body, else empty)
// and block 9; the file read back and checked by the structural checker.
#include "FrameFixture.h"

#include <tests/support/EstruturaSped.h>

#include <platform/db/Decimal.h>
#include <platform/db/MemTable.h>
#include <platform/db/Query.h>
#include <data/dtmNFE.h>

#include <QDir>
#include <functional>
#include <map>

namespace vk::test {

class BlocosEfdFixture : public FrameFixture {
protected:
    using TipoEfd = vk::test::sped::TipoEfd;
    QString arquivo() const { return folder() + QStringLiteral("/saida/efd.txt"); }

    void SetUp() override
    {
        FrameFixture::SetUp();
        QDir().mkpath(folder() + QStringLiteral("/saida"));
        escritor->Open_File();
        escritor->CriaArquivo(arquivo());
        auto& p = escritor->parametros;
        p.DataInicial = QDate(2025, 1, 1);
        p.DataFinal = QDate(2025, 1, 31);
        // The run's account given whole (a code is written only with its 0500).
        p.Ctb_DATA_PC = QStringLiteral("01/01/2020");
        p.Ctb_NCC_Pc = QStringLiteral("01");
        p.Ctb_TC_Pc = QStringLiteral("A");
        p.Ctb_NC_Pc = QStringLiteral("5");
        p.Ctb_CC_Pc = QStringLiteral("1.1.01");
        p.Ctb_NmC_Pc = QStringLiteral("Mercadorias");
        p.cod_inc_trib = QStringLiteral("1");
        escritor->estado.execucaoPC = true;
        estabelecimento(QStringLiteral("1"), QStringLiteral("11.222.333/0001-81"));
    }

    void estabelecimento(const QString& cod, const QString& cnpj)
    {
        auto& t = escritor->registros.tblB_0140;
        t.Append();
        t.FieldByName(QStringLiteral("cod_est")).setValue(cod);
        t.FieldByName(QStringLiteral("cnpj")).setValue(cnpj);
        t.Post();
    }

    // A row of an in-memory set from "field=value" pairs.
    static void linhaEm(vk::db::MemTable& t, const std::map<QString, QVariant>& campos)
    {
        t.Append();
        for (const auto& [k, v] : campos) t.FieldByName(k).setValue(v);
        t.Post();
    }

    // A statement on the fiscal database with its values bound, committed.
    void sql(const QString& texto, const QVariantMap& valores = {})
    {
        vk::db::Query q(nfe->dtbNFE, texto, valores, &nfe->ibtNFE);
        q.ExecSQL();
        sped->dtmSpedCommit().exige();
    }

    struct Bloco {
        QString letra;
        std::function<void()> corpo; // none: an empty block
    };

    // The file: block 0, the given blocks in the file's order (the others empty), block 9.
    QByteArray escreve(TipoEfd tipo, const std::vector<Bloco>& blocos)
    {
        bloco0(tipo);
        const QStringList ordem = tipo == TipoEfd::Contribuicoes
                                      ? QStringList{"A", "C", "D", "F", "I", "M", "P", "1"}
                                      : QStringList{"B", "C", "D", "E", "G", "H", "K", "1"};
        for (const QString& b : ordem) {
            const Bloco* dado = nullptr;
            for (const Bloco& x : blocos)
                if (x.letra == b && x.corpo) dado = &x;
            if (!dado) {
                blocoVazio(b);
                continue;
            }
            escritor->contador(b) = 0;
            linha(b + QStringLiteral("001"), {QStringLiteral("0")}, b);
            dado->corpo();
            escritor->EscreveLinha(escritor->ContaBloco(b + QStringLiteral("990")) + QLatin1Char('|')
                                   + QString::number(++escritor->contador(b)) + QLatin1Char('|'));
        }
        if (tipo == TipoEfd::Contribuicoes) escritor->Line9999();
        else escritor->Line9999Fc();
        escritor->FechaArquivo();
        const QByteArray dados = le(arquivo());
        EXPECT_EQ(vk::test::sped::verificaEfd(dados, tipo).join(QLatin1Char('\n')).toStdString(), "");
        return dados;
    }

    // The lines of the given registers, in file order.
    static QStringList registros(const QByteArray& dados, const QStringList& codigos)
    {
        QStringList r;
        for (const QString& l : linhasDe(dados))
            if (codigos.contains(l.section(QLatin1Char('|'), 1, 1))) r << l;
        return r;
    }
    static QStringList codigos(const QByteArray& dados)
    {
        QStringList r;
        for (const QString& l : linhasDe(dados)) r << l.section(QLatin1Char('|'), 1, 1);
        return r;
    }

private:
    void bloco0(TipoEfd tipo)
    {
        escritor->contador(QStringLiteral("0")) = 0;
        const QString z = QStringLiteral("0");
        if (tipo == TipoEfd::Contribuicoes) {
            linha(QStringLiteral("0000"), {"006", "0", "", "", "01012025", "31012025", "LOJA EXEMPLO LTDA", "11222333000181", "SP", "3523909",
                                           "", "00", "2"}, z);
            linha(QStringLiteral("0001"), {"0"}, z);
            linha(QStringLiteral("0100"), {"MARIA CONTADORA", "12345678909", "1SP123456", "", "13300000", "RUA DAS FLORES", "100", "",
                                           "CENTRO", "1140042000", "", "maria@exemplo.com.br", "3523909"}, z);
            linha(QStringLiteral("0110"), {"2", "1", "1", ""}, z);
            linha(QStringLiteral("0140"), {"1", "LOJA EXEMPLO LTDA", "11222333000181", "SP", "123456789012", "3523909", "", ""}, z);
        } else {
            linha(QStringLiteral("0000"), {"020", "0", "01012025", "31012025", "LOJA EXEMPLO LTDA", "11222333000181", "", "SP",
                                           "123456789012", "3523909", "", "", "A", "1"}, z);
            linha(QStringLiteral("0001"), {"0"}, z);
            linha(QStringLiteral("0005"), {"LOJA EXEMPLO", "13300000", "RUA DO COMERCIO", "50", "", "CENTRO", "1140041000", "", ""}, z);
            linha(QStringLiteral("0100"), {"MARIA CONTADORA", "12345678909", "1SP123456", "", "13300000", "RUA DAS FLORES", "100", "",
                                           "CENTRO", "1140042000", "", "maria@exemplo.com.br", "3523909"}, z);
            linha(QStringLiteral("0190"), {"UN", "UNIDADE"}, z);
        }
        escritor->EscreveLinha(escritor->ContaBloco(QStringLiteral("0990")) + QLatin1Char('|')
                               + QString::number(++escritor->contador(QStringLiteral("0"))) + QLatin1Char('|'));
    }
};

} // namespace vk::test
