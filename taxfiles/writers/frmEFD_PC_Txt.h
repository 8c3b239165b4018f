#pragma once
// The writer window of the SPED files ("Gerador do Arquivo Sped Fiscal e Sped Pis / Cofins"):
// the run's frame, its progress strip and, when a run asks to show them, the staged data in the
// grid view. The generation run makes one per run, fills its parameters and calls a driver.
#include "FaixaProgressoEfd.h"
#include "PainelDadosEfd.h"

#include <taxfiles/writers/rules/EscritorEfd.h>

#include <data/Contexto.h>

#include <QDialog>

class QPushButton;
class QVBoxLayout;

class TFrmEFD_PC_Txt : public QDialog, public vk::sped::EscritorEfd {
    Q_OBJECT
public:
    TFrmEFD_PC_Txt(const Contexto& ctx, TdtmSped& sped, QWidget* parent = nullptr);

    // The staged data in the grid view (a driver run with its flag for viewing the data).
    void mostraDados();

    FaixaProgressoEfd* faixa;
    PainelDadosEfd* painel = nullptr;
    QPushButton* btnSair;

private:
    void FormCreate();

    Contexto m_ctx;
    QVBoxLayout* m_corpo;
};
