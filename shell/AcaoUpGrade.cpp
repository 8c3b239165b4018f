#include "AcaoUpGrade.h"

#include <core/Uteis.h>

#include <platform/ui/ModalDoor.h>
#include <schema/toolbox/TarefaManutencao.h>
#include <schema/toolbox/frmUpGrade.h>

void AcaoUpGradeDeDados()
{
    vk::toolbox::mensagemAtencaoHook = &::MensagemAtencao;
    TfrmUpGrade form;
    vk::ui::execModal(form);
}
