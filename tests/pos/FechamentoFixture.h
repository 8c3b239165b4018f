#pragma once
// The close of a counter sale on the printer simulator: the progress marks recorded (and, when a
// test asks, a storing error forced at a mark), the change donation answered, two items sold, and
// the sale counted in the three databases it writes.
#include "FrenteFixture.h"

#include <core/negocio/frmFuncoesAplicativo.h>
#include <platform/db/DbError.h>

#include <QComboBox>
#include <QLineEdit>

namespace vk::test {

// What one sale leaves in each database.
struct ContagemVenda {
    int cupons = 0;   // CUPOM_FISCAL (main)
    int itens = 0;    // ITENSCUPOM (main)
    int clientes = 0; // the customer registered at the counter (receivables)
    int caixa = 0;    // cash-book postings (cash book)
    bool operator==(const ContagemVenda&) const = default;
};
inline std::ostream& operator<<(std::ostream& o, const ContagemVenda& c)
{
    return o << "{cupons " << c.cupons << ", itens " << c.itens << ", clientes " << c.clientes << ", caixa " << c.caixa << '}';
}

class FechamentoFixture : public FrenteFixture {
protected:
    void SetUp() override
    {
        FrenteFixture::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        // The program connects the receivables and cash-book databases at its start.
        receber->dtmConectBanco(true);
        caixaVKQ->dtmConectBanco(true);
        TfrmFrenteBD::aoMarcarProgresso = [this](const QString& m) {
            marcas << m.trimmed();
            if (!falhaNaMarca.isEmpty() && m.startsWith(falhaNaMarca)) throw vk::db::DbError(QStringLiteral("falha forçada na marca ") + m);
        };
        funcoes->dialogoTroco = [this](const QString&, const QString&, const QString&, const vk::Decimal&) { return doacao; };
    }
    void TearDown() override
    {
        TfrmFrenteBD::aoMarcarProgresso = nullptr;
        FrenteFixture::TearDown();
    }
    // The next start after a killed counter: the modules connect again, and the business
    // library and the printer front end are made anew over them.
    void reabreComoNovoInicio()
    {
        form.reset();
        LibFiscal = nullptr;
        front.reset();
        frmFuncoesAplicativo = nullptr;
        funcoes.reset();
        reabreModulos();
        receber->dtmConectBanco(true);
        caixaVKQ->dtmConectBanco(true);
        criaBibliotecaEFrente();
        funcoes->dialogoTroco = [this](const QString&, const QString&, const QString&, const vk::Decimal&) { return doacao; };
    }
    // Opens the counter and sells two items (10.00 each) on a new receipt.
    void vendeDoisItens(bool abrir = true)
    {
        if (abrir || !form) abre();
        digita(form->edtMercadorias, QStringLiteral("7891234567"));
        digita(form->edtReduzido, QStringLiteral("2"));
    }
    // The marks of the close itself, without those of storing.
    QStringList marcasDoFechamento() const
    {
        static const QStringList passos{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"),
                                        QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("16"), QStringLiteral("17")};
        QStringList r;
        for (const QString& m : marcas)
            if (passos.contains(m)) r << m;
        return r;
    }
    QString arquivo(const QString& nome) const { return folder() + QLatin1Char('/') + nome; }
    // The cash book and the customer registered at the counter take part in the sale.
    void ligaTresBancos()
    {
        caixaVKQ->INSERTFILE(QStringLiteral("CONTASC"), {"COD_CON", "7", "NOM_CON", "Vendas", "TIP_CON", "C", "COD_N1", "1", "COD_N2", "2",
                                                         "COD_N3", "5", "COD_N4", "0", "COD_N5", "0", "COD_N6", "0"});
        ASSERT_TRUE(caixaVKQ->dtmGestaoCommit());
        ajuste(QStringLiteral("chk4CaixaGeral"), QStringLiteral("SIM"));
        ajuste(QStringLiteral("chkLib_Lanc_Cx_Geral"), QStringLiteral("SIM"));
        ajuste(QStringLiteral("pc_Venda_Vista"), QStringLiteral("1.2.05"));
        ajuste(QStringLiteral("chkCadAutoPDV"), QStringLiteral("SIM"));
    }
    // The buyer typed at the counter (registered with the sale) and the sale's cash-book account.
    void clienteDigitado()
    {
        form->edtCpf->setText(kCpf);
        form->edtCliente->setText(QStringLiteral("CLIENTE DO BALCAO"));
        form->edtPlanoContas->setText(QStringLiteral("1.2.05"));
    }
    ContagemVenda contaVenda()
    {
        ContagemVenda c;
        c.cupons = valor(QStringLiteral("SELECT COUNT(*) FROM CUPOM_FISCAL")).toInt();
        c.itens = valor(QStringLiteral("SELECT COUNT(*) FROM ITENSCUPOM")).toInt();
        c.clientes = linhasEm(*receber, QStringLiteral("SELECT COUNT(*) FROM CLIENTES WHERE CPF = '123.456.789-09'")).value(0).toInt();
        c.caixa = linhasEm(*caixaVKQ, QStringLiteral("SELECT COUNT(*) FROM MOV_CAIXA")).value(0).toInt();
        return c;
    }

    inline static const QString kCpf = QStringLiteral("12345678909");
    QStringList marcas;
    QString falhaNaMarca;
    vk::Decimal doacao;
};

} // namespace vk::test
