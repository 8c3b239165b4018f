#pragma once
// The labels of a service order's equipment ("Etiquetas OS"): one label row per label in the
// shared label lines (ETIQUETAMRG), preceded by blank positions of a partly used sheet. A job
// writes its rows under its workstation (ESTACAO_OS) with their position (CT_LIN) and replaces
// only that workstation's earlier rows: product labels and other workstations' jobs stay, and
// the sheet prints the job's rows in the order written. No widget.
#include <data/Gravacao.h>
#include <platform/report/ReportDocument.h>

#include <QImage>
#include <QList>
#include <QString>

struct Contexto;
class TdtmAplicativo;
class TdtmReceber;

namespace vk::os {

inline const QString kBrancoEtiqueta = QStringLiteral("em Branco");

// LINHA1 to LINHA6 of one label row.
struct EtiquetaOS {
    QString linhas[6];
    bool branca() const { return linhas[2] == kBrancoEtiqueta; }
    bool operator==(const EtiquetaOS& o) const
    {
        for (int i = 0; i < 6; ++i)
            if (linhas[i] != o.linhas[i]) return false;
        return true;
    }
};

// A blank position: "0", "0000", "em Branco", "0", "0", "0".
EtiquetaOS etiquetaBranca();
// The label of an order: "<COD_ORD> - <DATA_ORD>", the customer's name and phone (active
// customers), NRO_SERIE and the first two lines of DES_SER cut to 70 characters.
EtiquetaOS etiquetaDaOrdem(TdtmAplicativo& m, TdtmReceber& r, int codOrdem);

// The job, one operation of the main database: the workstation's earlier rows deleted,
// `brancos` blank positions, then `quantidade` labels.
vk::Gravacao gravaEtiquetasOS(const Contexto& ctx, const QString& estacao, int brancos, int quantidade, const EtiquetaOS& etiqueta);
// The workstation's rows in the order written (empty values read as empty).
QList<EtiquetaOS> etiquetasDaEstacao(TdtmAplicativo& m, const QString& estacao);

// The sheet: A4 portrait, margins 10 mm, two columns 4 mm apart, labels 92.9 x 55.0 mm, ten a
// sheet; a blank position stays empty.
vk::report::Document folhaEtiquetasOS(const QList<EtiquetaOS>& rows, const QImage& logo);

} // namespace vk::os
