// The month's tax files end to end, on the data the month's scenario leaves (UmMes_fiscal.h):
// the settings typed in their window, the EFD ICMS/IPI and the Sintegra file checked against
// their layouts (the Simples Nacional shop's EFD-Contribuições refused by its regime), the
// month's documents found in them, the file sent to the accountant, the
// sectioned export; then the SPED generation killed (SIGKILL of a child) while it stages and
// while it writes: no file under the final name but the earlier one, the carry of ICMS
// unchanged, and a second run gives the same file.
#include "UmMes_fiscal.h"

#include "tests/support/EstruturaSintegra.h"
#include "tests/support/EstruturaSped.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

using vk::test::FilhoInterrompido;
using vk::test::PontoDeParada;
using vk::test::UmMesFiscal;
using vk::test::sped::TipoEfd;
using vk::test::sped::verificaEfd;

QByteArray conteudo(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST_F(UmMesFiscal, ArquivosFiscaisDoMes)
{
    mesInteiro();
    ASSERT_FALSE(HasFatalFailure());
    configuraSped();
    ASSERT_FALSE(HasFatalFailure());
    contaDeEmail();
    ASSERT_FALSE(HasFatalFailure());

    // The month's EFD ICMS/IPI, sent to the accountant.
    const QByteArray fiscal = geraEfd(true, true, QStringLiteral("fiscal2_icms_ipi"));
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(verificaEfd(fiscal, TipoEfd::IcmsIpi).join(QLatin1Char('\n')).toStdString(), "");
    // The shop is of the Simples Nacional (its NF-e settings): it pays PIS and COFINS in the DAS
    // and files no EFD-Contribuições. The run is refused by the regime, naming it, and writes
    // nothing, whatever the SPED settings' rates.
    const QString recusa = rodaGeracao(false, Oferta::Nenhuma, QStringLiteral("fiscal3_contribuicoes"),
                                       QString::fromUtf8("EFD-Contribuições não gerada: a empresa é do Simples Nacional"));
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(recusa.contains(QString::fromUtf8("a empresa é do Simples Nacional"))) << recusa.toStdString();
    EXPECT_FALSE(recusa.contains(QStringLiteral("Arquivo gerado com sucesso"))) << recusa.toStdString();
    EXPECT_EQ(arquivoSped(QStringLiteral("Efd_PC_Pva_")), QString());
    const QByteArray pc;
    const QStringList mensagens = smtp->waitForMessages(1);
    ASSERT_EQ(mensagens.size(), 1);
    EXPECT_TRUE(mensagens[0].contains(QStringLiteral("to=") + QLatin1String(kEmailContador))) << mensagens[0].toStdString();
    EXPECT_EQ(smtp->attachment(1, QFileInfo(arquivoSped(QStringLiteral("Efd_Fiscal_Pva_"))).fileName()), fiscal);

    // The Sintegra file of the month.
    const QStringList sintegra = geraSintegra();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(vk::test::sintegra::confere(sintegra).join(QLatin1Char('\n')).toStdString(), "");

    // Every document of the month in the files, once; their taxes as the documents carry them.
    confereDocumentos(fiscal, pc, sintegra, false);
    confereTributos(fiscal, pc);
    EXPECT_EQ(vk::test::sped::erroDeVersao(fiscal, TipoEfd::IcmsIpi).toStdString(), "");
    EXPECT_EQ(vk::test::sped::confereApuracao(fiscal).join(QLatin1Char('\n')).toStdString(), "");

    // The sectioned export for the outside fiscal system: the settings' output turned to "EFD".
    configuraSped(true);
    ASSERT_FALSE(HasFatalFailure());
    const QStringList secoes = geraSeccionada();
    EXPECT_FALSE(secoes.isEmpty());
}

// Where the child dies: clearing the kept lines before the file (the run is staging: gathered,
// criticised, nothing written), or keeping block C's lines with the file open beside its name.
const PontoDeParada kPontos[] = {
    {"encenando", "DELETE FROM EFDCONSOLIDA", false},
    {"escrevendo", "INSERT INTO EFDCONSOLIDA", false, 3},
};

class UmMesFiscalInterrompido : public UmMesFiscal {
protected:
    void interrompe(const PontoDeParada& p)
    {
        mesInteiro();
        ASSERT_FALSE(HasFatalFailure());
        configuraSped();
        ASSERT_FALSE(HasFatalFailure());
        const QByteArray anterior = geraEfd(true, false, QStringLiteral("fiscal6_anterior"));
        ASSERT_FALSE(anterior.isEmpty());
        const QString nome = arquivoSped(QStringLiteral("Efd_Fiscal_Pva_"));
        const QString carry = carryDoMes();
        EXPECT_FALSE(carry.isEmpty()) << "the month's carry was not kept";

        interrompeNoFilho(QStringLiteral("UmMesFiscalFilho.*"), p);
        ASSERT_FALSE(HasFatalFailure());
        // The earlier file intact, nothing else under a final name; the carry as it was.
        EXPECT_EQ(conteudo(nome), anterior);
        EXPECT_EQ(QDir(pastaSped()).entryList({QStringLiteral("*.txt")}, QDir::Files), QStringList{QFileInfo(nome).fileName()});
        EXPECT_EQ(carryDoMes(), carry);
        // Generated again after the restart: the same file, the same carry.
        EXPECT_EQ(geraEfd(true, false, QStringLiteral("fiscal7_de_novo_") + QLatin1String(p.nome)), anterior);
        EXPECT_EQ(carryDoMes(), carry);
    }
};

TEST_F(UmMesFiscalInterrompido, KilledWhileStagingTheEarlierFileAndCarryStay)
{
    interrompe(kPontos[0]);
}

TEST_F(UmMesFiscalInterrompido, KilledWhileWritingTheEarlierFileAndCarryStay)
{
    interrompe(kPontos[1]);
}

// The child: runs only when started by the tests above; it starts the program and generates
// the month's EFD ICMS/IPI until it dies.
using UmMesFiscalFilho = FilhoInterrompido<UmMesFiscal>;

TEST_F(UmMesFiscalFilho, GeneratesAndDiesAtTheGivenPoint)
{
    const PontoDeParada* p = pontoDoPai(kPontos);
    ASSERT_NE(p, nullptr);
    armaParada(*p);
    iniciaPrograma(false);
    ASSERT_FALSE(HasFatalFailure());
    geraEfd(true, false, QStringLiteral("filho"));
    ADD_FAILURE() << "the generation ended without stopping at " << p->nome;
}

} // namespace
