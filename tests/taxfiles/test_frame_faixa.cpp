// The progress strip of an EFD run on a real writer: the bar and the label in steps of 500,
// "Cancelar" and Escape stopping the run at the next step, and its picture at 1366x768.
#include "FrameFixture.h"

#include <taxfiles/writers/FaixaProgressoEfd.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>

using namespace vk::test;

namespace {

class Faixa : public FrameFixture {};

TEST_F(Faixa, StepsPerLineShowsTheLinesEvery500AndFitsTheScreen)
{
    QMainWindow janela;
    janela.setWindowTitle(QStringLiteral("Gerador do Arquivo Sped Fiscal e Sped Pis / Cofins"));
    auto* faixa = new FaixaProgressoEfd;
    janela.setCentralWidget(faixa);
    janela.resize(1366, 768);
    janela.show();
    faixa->acompanha(*escritor);
    escritor->Open_File();
    escritor->Porcento(QLatin1Char('Z'));
    for (int i = 0; i < 1234; ++i) escritor->ContaBloco(QStringLiteral("C170"));
    // The last step's value reaches the bar when the window's loop turns again.
    QCoreApplication::processEvents();
    EXPECT_EQ(faixa->p->value(), 234);
    EXPECT_EQ(faixa->lblLin->text(), QStringLiteral("Linhas processadas: 1000"));
    EXPECT_TRUE(janela.rect().contains(faixa->btnCancelar->geometry()));
    const QString pasta = QCoreApplication::applicationDirPath() + QStringLiteral("/janelas_1366x768");
    QDir().mkpath(pasta);
    EXPECT_TRUE(janela.grab().save(pasta + QStringLiteral("/FaixaProgressoEfd.png")));
}

TEST_F(Faixa, CancelarOrEscapeStopsTheRunAtTheNextStep)
{
    FaixaProgressoEfd faixa;
    faixa.show();
    for (const bool tecla : {false, true}) {
        faixa.acompanha(*escritor);
        escritor->Open_File();
        int passos = 0;
        const auto anterior = escritor->progresso;
        escritor->progresso = [&](QChar m, int pos, int l) { ++passos; return anterior(m, pos, l); };
        // The user acts while the run is busy: the event waits for the run's next step.
        if (tecla)
            QCoreApplication::postEvent(&faixa, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        else
            QMetaObject::invokeMethod(faixa.btnCancelar, &QPushButton::click, Qt::QueuedConnection);
        EXPECT_THROW(
            {
                for (int i = 0; i < 100; ++i) escritor->ContaBloco(QStringLiteral("0150"));
            },
            vk::sped::ExecucaoCancelada);
        EXPECT_EQ(passos, 1) << (tecla ? "Escape" : "Cancelar");
        escritor->Close_File();
    }
}

} // namespace
